#include "PiecesTestSupport.h"

#include "engine/input/TouchDispatcher.h"

namespace pieces_test {

void tapAt(engine::Vec2 location) {
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    dispatcher->touchesBegan({7}, {location});
    dispatcher->touchesEnded({7}, {location});
}

}  // namespace pieces_test
