-- Debug: pushes the named boss (from the town the area reads as 0: boss 117); the town follows when it is over.
function main()
  System.Push("FIGHTFIXBOSS")
end
