-- The harbour patrol, patched: this loose file replaces the copy packed in Data.kvf. The guard walks a
-- round of four posts, one step every half second, and schedules the next step itself.
local posts = { "pier", "lighthouse", "warehouse", "gate" }

function step(count)
    local post = posts[(count - 1) % #posts + 1]
    korvo.log(2, string.format("patrol: step %d, at the %s, %.2f s", count, post, korvo.gametime()))
    korvo.schedule("step", count + 1, korvo.gametime() + 0.5)
end
