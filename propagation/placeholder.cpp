// Keeps the library target non-empty until its sources land.
