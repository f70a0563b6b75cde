-- The game's first script: start() runs in the first frame and sets the patrol and the lighthouse
-- beacon going; each then schedules itself, and the beacon calls back here with the tide.
function start(frameRate)
    korvo.log(2, string.format("main: the harbour opens at %.2f s (%d frames a second)", korvo.gametime(), frameRate))
    korvo.schedule("step", 1, korvo.gametime() + 0.5, "patrol")
    korvo.schedule("blink", 1, korvo.gametime() + 1.0, "beacon")
end

function tide(count)
    korvo.log(2, string.format("main: tide %d turns at %.2f s", count, korvo.gametime()))
end
