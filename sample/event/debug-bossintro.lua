-- Debug: pushes the boss introduction; the town follows when it is over.
function main()
  System.Push("BOSSINTRO")
end
