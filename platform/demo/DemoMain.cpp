#include <cstdio>

#include "engine/base/Boxes.h"
#include "engine/base/Dictionary.h"

// Placeholder entry until the desktop host lands.
int main() {
    engine::Dictionary* dictionary = engine::Dictionary::create();
    dictionary->setObject(engine::String::create("Carrot Field"), "title");
    std::printf("%s: engine demo\n", dictionary->stringForKey("title")->getCString());
    return 0;
}
