-- What the town's people say when the party talks to them.

function main()
  Msg.Message("ようこそ、旅の方。\\n北の家の入口から迷宮へ入れますよ。")
  Script.Run()
end

function elder()
  Msg.Message("昔はこの町にも門番がいたものじゃ。")
  Script.Run()
end

function guard()
  Msg.Message("東の扉は、ある出来事のあとで開くそうです。")
  Script.Run()
end
