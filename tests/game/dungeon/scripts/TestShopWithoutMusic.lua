-- A shop script that lacks a function every shop must define.
function setup(room)
    return true
end
