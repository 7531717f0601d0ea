-- The game over's event of the play tests' hook: the companion comes back with a page, and
-- the town places the party at (40, 6) afterwards.
function main()
  Party.Add("84218ad1-6219-493c-9978-a639a7a2ad08")
  Msg.Message("気がつくと、ハルが町まで運んでくれていた。")
  Script.Run()
end
