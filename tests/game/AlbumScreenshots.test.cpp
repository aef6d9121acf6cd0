#include "AlbumTestSupport.h"
#include "support/RenderTestSupport.h"

using namespace engine;
using album_test::AlbumTest;

namespace {

// The album on the shipped tables against stored references (CF_UPDATE_SCREENSHOTS=1 rewrites
// them): the first album with collected, sealed and missing cards, and a card's detail view
// with its exchange panel out.
class AlbumScreenshotTest : public AlbumTest {
protected:
    void SetUp() override {
        AlbumTest::SetUp();
        FileUtils& files = FileUtils::getInstance();
        files.removeAllSearchPaths();
        files.addSearchPath("resources");
        files.addSearchPath("resources/rankicon");
        resetTableManagers();
        UserDataManager::resetForTesting();
        hold("3001", true, 3);  // picture
        hold("3002", true, 0);  // picture and seal
        hold("3004", true, 1);  // picture; 3003 is missing
    }
    void expectReference(const std::string& name) {
        runFrames(1);
        EXPECT_TRUE(testsupport::matchesReference(name, host().readPixels(), host().width(),
                                                  host().height()));
    }
};

TEST_F(AlbumScreenshotTest, AnAlbumPageWithCollectedSealedAndMissingCards) {
    openAlbum();
    runSeconds(0.3f);  // the right arrow faded in
    expectReference("album_page");
}

TEST_F(AlbumScreenshotTest, ACardsDetailWithItsExchangePanelOut) {
    openAlbum();
    tap(170, 760);
    runSeconds(0.5f);
    GameAlbumCardView* view = find<GameAlbumCardView>(scene());
    ASSERT_NE(view, nullptr);
    view->getCardInfo()->exchange(nullptr);
    view->getCardExchange()->exchangeCountCut(nullptr);
    runSeconds(0.4f);
    expectReference("album_card_detail");
}

}  // namespace
