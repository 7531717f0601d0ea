-- The display demo: a second map as scrolling scenery, the companion walking and wandering on
-- it, a picture that moves and fades, and the screen door with its panels. Each step waits
-- for the one before through Script.Run.

local companion = "84218ad1-6219-493c-9978-a639a7a2ad08"

function main()
  local map = Map.CreateMap("floor1.map", 304, 224)
  Map.Move(map, 160, 96, 1000)
  Script.Run()
  Msg.Message("二つ目の地図が流れました。")
  Script.Run()

  local figure = Character.CreateCharacter(companion, 200, 240, 2)
  Character.Move(figure, 128, 0, 1000)
  Script.Run()
  Character.AddPos(figure, 0, 0)
  Msg.Message("仲間が歩いてきました。")
  Script.Run()
  Character.RandomMove(figure, 64, 64, 500)

  local star = Graphic.Create("star.png", 96, 120)
  Graphic.Move(star, 160, 0, 1000)
  Script.Run()
  Graphic.LeapAlpha(star, 1000, 0)
  Script.Run()
  Graphic.Remove(star)
  Msg.Message("絵が動いて消えました。")
  Script.Run()

  Door.Close()
  Door.Shake(0, 8, 0)
  Script.Run()
  Door.In(0)
  Script.Run()
  Msg.Message("扉が閉まりました。")
  Script.Run()
  Door.Out(0)
  Door.Open()
  Script.Run()
end
