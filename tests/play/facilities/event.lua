-- The play tests' hooks: a night at the hotel turns into the dream event once, and a lost
-- battle into the event tests/play/events/defeated.lua.
function inn()
  return "dream.lua", "main"
end

function gameover()
  return "defeated.lua", "main"
end

function defeat()
end
