-- Debug: pushes the second star battle; the town follows when it is over.
function main()
  System.Push("FIGHTSTAR2")
end
