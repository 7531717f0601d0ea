-- After the fifth named boss: its pages, then back to the town.
function main()
  Msg.Message("五人目の名のある主が倒れた。")
  Script.Run()
  Msg.Message("迷宮のどこかで、新しい道が開いたようだ。")
  Script.Run()
  System.Change("TOWN")
end
