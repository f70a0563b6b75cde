-- The harbour patrol as shipped: a step every two seconds (the loose Scripts/patrol.lua replaces it).
function step(count)
    korvo.log(2, string.format("patrol (packed): step %d, %.2f s", count, korvo.gametime()))
    korvo.schedule("step", count + 1, korvo.gametime() + 2.0)
end
