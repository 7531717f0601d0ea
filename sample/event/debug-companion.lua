-- Debug: the special companion of the NPC list joins the party.
function main()
  Party.Add("84218ad1-6219-493c-9978-a639a7a2ad08")
  Msg.Message("ハルが仲間に加わった。")
  Script.Run()
end
