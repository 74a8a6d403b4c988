// The texts of the message catalogs as they were when the library was built,
// for the keys that no catalog file on the search path provides.
#pragma once

// The built-in text of `key` in `catalog`, or null when there is none.
const char* VKTDefaultCatalogText(const char* catalog, const char* key);
