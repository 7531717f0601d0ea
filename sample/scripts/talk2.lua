-- A second town person: talks in a message frame, with a key wait ("\\t") between its lines.
-- The texts come from words.lua, read again at each talk.
function main()
  require("words")
  local frame = Msg.MessageFrameOn()
  Msg.Update(frame, words.rumour .. "\\t" .. words.advice)
  Script.Run()
  Msg.MessageFrameOff(frame)
  Script.Run()
end
