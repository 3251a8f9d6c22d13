-- The conformance files' assertion library. A file declares its cases with `case`; the
-- runner calls `run_cases`, which runs each case in its own protected call and reports every
-- failure with the case's name and a traceback.

local cases = {}

function case(name, body)
    cases[#cases + 1] = { name = name, body = body }
end

local function describe(value)
    if type(value) == "string" then
        return string.format("%q", value)
    end
    return tostring(value)
end

local function fail(message, level)
    error(message, (level or 1) + 2)
end

function expect_eq(actual, expected, what)
    if actual ~= expected then
        fail(string.format("%sexpected %s, got %s", what and (what .. ": ") or "", describe(expected),
            describe(actual)))
    end
end

function expect_near(actual, expected, tolerance, what)
    if type(actual) ~= "number" or math.abs(actual - expected) > (tolerance or 1e-6) then
        fail(string.format("%sexpected %s within %s, got %s", what and (what .. ": ") or "", describe(expected),
            describe(tolerance or 1e-6), describe(actual)))
    end
end

function expect_true(value, what)
    if not value then
        fail((what or "value") .. " is not true: " .. describe(value))
    end
end

function expect_false(value, what)
    if value then
        fail((what or "value") .. " is not false: " .. describe(value))
    end
end

function expect_nil(value, what)
    if value ~= nil then
        fail((what or "value") .. " is not nil: " .. describe(value))
    end
end

-- The values a function returned, with their count, so that "no result" and "nil" differ.
function pack(...)
    return { n = select("#", ...), ... }
end

-- Expects the lines, in order, somewhere in the list (other lines may come between).
function expect_lines(lines, expected, what)
    local at = 1
    for _, line in ipairs(lines) do
        if line == expected[at] then
            at = at + 1
            if at > #expected then
                return
            end
        end
    end
    fail(string.format("%smissing %s in:\n  %s", what and (what .. ": ") or "", describe(expected[at]),
        table.concat(lines, "\n  ")))
end

function run_cases()
    for _, c in ipairs(cases) do
        local ok, message = xpcall(c.body, debug.traceback)
        if not ok then
            __report_failure(c.name, tostring(message))
        end
    end
    return #cases
end
