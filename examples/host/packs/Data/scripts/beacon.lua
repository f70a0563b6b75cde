-- The lighthouse beacon blinks every second; every third blink it tells main that the tide turns.
function blink(count)
    korvo.log(2, string.format("beacon: blink %d at %.2f s", count, korvo.gametime()))
    if count % 3 == 0 then
        korvo.schedule("tide", count // 3, korvo.gametime(), "main")
    end
    korvo.schedule("blink", count + 1, korvo.gametime() + 1.0)
end
