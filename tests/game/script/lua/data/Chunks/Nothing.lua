ranNothing = true
