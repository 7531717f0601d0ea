-- Debug: pushes the floor boss (the counter "TB" chooses it); the town follows when it is over.
function main()
  System.Push("FIGHTBOSS")
end
