-- What the town's people say when the party talks to them. In a message "\\n" is the line
-- mark; "\n" would be a line feed, on which windows do not break.

-- The guide: greets the party's leader by name on the first talk, then has other news.
function main()
  if Party.IsEvent("talk01") then
    Msg.Message("また会ったね。\\n北のダンジョンは今日も静かだよ。")
    Script.Run()
    return
  end
  local name = Party.GetPartyData(Party.GetPartyMember(1), "名前") or "旅の人"
  Se.Play("決定")
  Msg.Message("やあ、" .. name .. "さん。\\nこの町へようこそ。")
  Script.Run()
  Script.Wait(300)
  Script.Run()
  Msg.Message("迷宮へは北の家の入口から入れるよ。\\n準備はしっかりね。")
  Script.Run()
  Party.Event("talk01")
end

function elder()
  Msg.Message("昔はこの町にも門番がいたものじゃ。")
  Script.Run()
end

function guard()
  Msg.Message("東の扉は、ある出来事のあとで開くそうです。")
  Script.Run()
end
