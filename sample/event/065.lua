-- After the last floor's boss: the story's last pages, then the ending.
function main()
  Msg.Message("迷宮の最も深い所で、最後の主が倒れた。")
  Script.Run()
  Msg.Message("地の底から、長く閉ざされていた光が差し込む。")
  Script.Run()
  System.Change("ENDING", "ending.lua;main")
end
