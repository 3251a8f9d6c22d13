-- The conformance landform: its methods hand back what they are given, in their order, and
-- its validation answers whether it got a boolean, a number and a text in this order.
Landform.Methods = {}
Landform.Validation = {}

function Landform.initialize(l) end

function Landform.Methods.call(name, ...)
    if name == "kinds" then
        local kinds = {}
        for i = 1, select("#", ...) do
            kinds[i] = type((select(i, ...)))
        end
        return table.concat(kinds, ",")
    end
    if name == "pair" then
        return "text", 5
    end
    return ...
end

function Landform.Validation.call(name, a, b, c)
    if name == "ordered" then
        return type(a) == "boolean" and type(b) == "number" and type(c) == "string"
    end
end
