-- An opening scene made of the display modules: the second map scrolls by as scenery, the
-- companion walks in and wanders, a star crosses the screen and fades, and the screen door
-- closes over a last page and opens again. Each step waits for the one before (Script.Run).

local companion = "84218ad1-6219-493c-9978-a639a7a2ad08"

function main()
  local map = Map.CreateMap("floor1.map", 304, 224)
  Map.Move(map, 160, 96, 1000)
  Script.Run()
  Msg.Message("遠い昔、町の地下に迷宮が見つかった。")
  Script.Run()

  local figure = Character.CreateCharacter(companion, 200, 240, 2)
  Character.Move(figure, 128, 0, 1000)
  Script.Run()
  Character.AddPos(figure, 0, 0)
  Msg.Message("一人の旅人が、その入口を目指して歩いてきた。")
  Script.Run()
  Character.RandomMove(figure, 64, 64, 500)

  local star = Graphic.Create("star.png", 96, 120)
  Graphic.Move(star, 160, 0, 1000)
  Script.Run()
  Graphic.LeapAlpha(star, 1000, 0)
  Script.Run()
  Graphic.Remove(star)

  local frame = Msg.MessageFrameOn()
  Msg.Update(frame, "物語が始まる。")
  Script.Wait(1500)
  Script.Run()
  Msg.MessageFrameOff(frame)

  Door.Close()
  Script.Run()
  Door.Open()
  Script.Run()
end
