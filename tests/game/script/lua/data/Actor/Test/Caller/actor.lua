-- An actor whose methods, validations and events answer with what they were given, for the
-- conformance cases of the Actor table. Events leave a note in the actor's name.
local self

function Actor.initialize(actor)
    self = actor
end

-- The Lua types of the arguments after the name, joined with commas.
local function types(...)
    local names = {}
    for i = 1, select("#", ...) do
        names[i] = type((select(i, ...)))
    end
    return table.concat(names, ",")
end

Actor.Methods = {}
function Actor.Methods.call(name, ...)
    if name == "one" then
        return 7
    elseif name == "echo" then
        return ...
    elseif name == "types" then
        return types(...)
    elseif name == "self" then
        return self
    end
end

Actor.Validation = {}
function Actor.Validation.call(name, ...)
    if name == "types" then
        return types(...) == "boolean,userdata,number,string,nil,nil"
    elseif name == "number" then
        return 5
    end
end

function Actor.Event.custom(...)
    Actor.setName(self, "custom " .. types(...))
end

function Actor.Event.onDead(...)
    Actor.setName(self, "onDead " .. types(...))
end
