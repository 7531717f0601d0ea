-- The game's hooks. Each may return an event-script parameter ("file.lua", "function"); the
-- plain sample starts no event after a night at the hotel, a lost battle or a floor boss.
function inn()
end

function gameover()
end

function defeat()
end
