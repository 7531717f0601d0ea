-- Move scripts of the town's people: each yields the direction codes of its next steps
-- (1 up, 2 right, 3 down, 4 left; 5 to 8 turn on the spot).

-- Wanders: one random step at a time.
function walk()
  while true do
    coroutine.yield(Move.Random())
  end
end

-- Stands still.
function stand()
  while true do
    coroutine.yield()
  end
end

-- Patrols the north lawn: the shortest way to (33, 8), a rest facing down, and back.
function patrol()
  while true do
    coroutine.yield(Move.AStar(33, 8))
    for i = 1, 8 do
      coroutine.yield(7)
    end
    coroutine.yield(Move.AStar(28, 8))
    for i = 1, 8 do
      coroutine.yield(7)
    end
  end
end

-- Paces two cells left and back.
function pace()
  while true do
    coroutine.yield(4)
    coroutine.yield(4)
    coroutine.yield(2)
    coroutine.yield(2)
  end
end
