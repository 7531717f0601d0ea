-- A town person: greets the party's leader by name on the first talk, then has other news.
-- In a message "\\n" is the line mark; "\n" would be a line feed, on which windows do not break.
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
  Msg.Message("ダンジョンは町の北にあるよ。\\n準備はしっかりね。")
  Script.Run()
  Party.Event("talk01")
end
