-- The door wipe over a page, then event 001: the town's door "扉" at the east road's end opens
-- at its next population. The game is saved at once, so the opened road is kept.
function main()
  Door.Close()
  Script.Run()
  Msg.Message("東の道の奥で、扉の鍵が外れる音がした。")
  Script.Run()
  Party.Event("001")
  System.Save()
  Door.Open()
  Script.Run()
end
