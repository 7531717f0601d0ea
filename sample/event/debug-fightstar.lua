-- Debug: pushes the star battle; the town follows when it is over.
function main()
  System.Push("FIGHTSTAR")
end
