-- The facility journeys' hooks: a night at the hotel turns into the dream event once.
function inn()
  return "dream.lua", "main"
end

function gameover()
end

function defeat()
end
