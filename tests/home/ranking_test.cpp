// The ranking panel: how a row shows an entry and the player, the load that starts
// once the panel is on screen (a file, or an address through the web facility), and
// every way the ranking file can fail to be had or read.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include "app/CommonUI.h"
#include "app/PlayManager.h"
#include "app/RankingClient.h"
#include "assets/art/FlagArt.h"
#include "home/PanelRanking.h"
#include "home/RankingList.h"
#include "home_world.h"
#include "platform/ui/Button.h"
#include "play/Replay.h"
#include "play/ReplayRecorder.h"
#include "play_ui/Watching.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace home_testing {
namespace {

namespace fs = std::filesystem;
using volley::GameData;
using volley::PanelRanking;
using volley::RankingList;

// Pastes the strings into the JSON as they are, without escaping, so names and countries passed in
// must hold no quotes or backslashes. The text ends exactly at the closing brace, and the replay
// test counts on that when it inserts another field just before the last character.
std::string entry(int rank, const std::string& country, const std::string& name, int score, int turn) {
    return R"({"rank": )" + std::to_string(rank) + R"(, "countryName": ")" + country + R"(", "userName": ")" + name +
           R"(", "score": )" + std::to_string(score) + R"(, "turn": )" + std::to_string(turn) + "}";
}

// A loopback port that takes connections into its backlog and never answers.
class SilentServer {
public:
    // The zeroed address leaves the port at 0, which asks the system to pick a free one, and
    // getsockname then reads back which it was. If a step fails, port_ stays 0, so a test has to
    // check port() before using it.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
    }
    // The guard skips a socket that was not made or that close() has already given up.
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The object owns its descriptor; a copy would close the same one a second time.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }
    // Closes the port, so a connection to it is refused.
    void close() {
        ::close(fd_);
        // Marks the descriptor as given up, so the destructor does not close a number the system
        // may have handed out again. port_ is kept on purpose: the refused case still needs to
        // know where to connect.
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Gives each test its own folder to serve as the streaming assets. The home is not loaded here, so
// a test can first write the ranking file and set the player's data, then call open().
class Ranking : public HomeWorld {
protected:
    void SetUp() override {
        // Flags and medals are looked up by name when the panel is built.
        volley::registerFlagArt(engine());
        // The process id and the test's name together keep test processes that run side by side
        // out of each other's folders.
        dir_ = fs::temp_directory_path() /
               ("volley-ranking-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers from an earlier run under the same name would otherwise supply a ranking file
        // to a test that expects none.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        useFolder(dir_.string());
    }
    void TearDown() override {
        // The base class goes first, while the folder still exists.
        HomeWorld::TearDown();
        fs::remove_all(dir_);
    }

    void useFolder(const std::string& path) { engine().app().streamingAssetsPath = path; }
    // Replaces the whole file. The stream is a temporary that is closed at the end of the
    // statement, so the text is on disk before the next line runs.
    void writeFile(const std::string& text) { std::ofstream(dir_ / PanelRanking::kFileName) << text; }
    // Loads the home, then opens the ranking and lets it fade in.
    void open() {
        // Loads the home afresh, so a test can call open() once per case in a loop and pick up the
        // data and folder set just before.
        loadHome("Kitebird");
        step(0.5f);
        ASSERT_TRUE(tap("Click_Ranking"));
        step(0.6f);
    }
    // Frames until the load is in (a fetch answers from outside the frame loop).
    void untilLoaded() {
        // The pause gives a fetch real time to answer while the frames let the panel notice it.
        // The count bounds the wait, so a load that does not finish fails the assertion below
        // instead of hanging. The flag is also set when a load fails, so this serves the error
        // cases too.
        for (int i = 0; i < 5000 && !panel().isRankingDataLoad; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(panel().isRankingDataLoad);
        frames(20);  // the rows filled, the indicator faded out
    }

    // Looked up anew on each call, because open() loads the home again. A reference kept from
    // before that call would not follow to the new panel.
    PanelRanking& panel() { return *home().panelRanking; }
    RankingList& row(size_t i) { return *panel().rankingLists.at(i); }
    RankingList& mine() { return *panel().myRankingList; }
    int rowsShown() {
        int n = 0;
        // Asks for the row's own switch, not whether its parents show, so filled rows count even
        // while the list around them is hidden.
        for (RankingList* r : panel().rankingLists) n += r->object().activeSelf() ? 1 : 0;
        return n;
    }
    bool listShown() { return panel().content->object().activeSelf(); }
    bool spinning() { return panel().canvasGroupLoading->object().activeSelf(); }
    // Unlike the two checks above, this one also needs the parents to be active, so a line inside
    // a hidden panel does not count as shown.
    bool unavailableShown() { return panel().textUnavailable->object().activeInHierarchy(); }
    // The medal that shows (1 gold, 2 silver, 3 bronze), 0 for none.
    static int medalOf(RankingList& r) {
        // The medals are stored in order from gold, so the index plus one is the place: medal[1]
        // active gives 2. The first active one wins.
        for (size_t i = 0; i < r.medal.size(); ++i)
            if (r.medal[i]->object().activeSelf()) return static_cast<int>(i) + 1;
        return 0;
    }
    int warnings(const std::string& fragment) {
        int n = 0;
        // Adds one for each warning line that holds the fragment. The log keeps growing, so a test
        // with several cases clears it before each.
        for (const auto& line : log.lines())
            n += line.level == engine::LogLevel::Warning && line.text.find(fragment) != std::string::npos;
        return n;
    }
    // An empty string means the rank text is hidden, as when a medal stands in its place. That is
    // distinct from "-", which is a visible dash.
    static std::string rankOf(RankingList& r) { return r.textRank->object().activeSelf() ? r.textRank->text() : ""; }
    static std::string flagOf(RankingList& r) { return r.imageFlag->sprite() ? r.imageFlag->sprite()->name : ""; }

    fs::path dir_;
};

TEST_F(Ranking, ARowShowsAMedalOrItsRankAndDashesWhereThereIsNoScore) {
    // An empty array gives the load nothing to put in the rows, leaving the test to fill row 0 by
    // hand.
    writeFile("[]");
    open();
    // A score of 0 blanks the whole row: rank 2 with 17 turns shows three dashes and no silver
    // medal. With a score, ranks 1 to 3 show a medal instead of text, and rank 0 shows a dash
    // beside its score.
    struct Case {
        int rank, score, turn;
        int medal;
        const char *rankText, *scoreText, *turnText;
    } cases[] = {
        {1, 2500, 31, 1, "", "2,500", "31"},
        {2, 0, 17, 0, "-", "-", "-"},
        {3, 1, 2, 3, "", "1", "2"},
        {4, 880, 12, 0, "4", "880", "12"},
        {1, 0, 5, 0, "-", "-", "-"},         // no score, no medal
        {0, 1234567, 250, 0, "-", "1,234,567", "250"},  // no rank
    };
    // The same row takes all the cases in turn, so SetList must also clear what the last one left,
    // such as the gold medal of the first case when the second has none.
    RankingList& r = row(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + "/" + std::to_string(c.score));
        r.SetList(c.rank, panel().GetLangFlag("kr"), "Mina", c.score, c.turn);
        EXPECT_TRUE(r.object().activeSelf());
        EXPECT_EQ(medalOf(r), c.medal);
        EXPECT_EQ(rankOf(r), c.rankText);
        EXPECT_EQ(r.textName->text(), "Mina");
        EXPECT_EQ(r.textScore->text(), c.scoreText);
        EXPECT_EQ(r.textTurn->text(), c.turnText);
    }
}

TEST_F(Ranking, CodesMatchFlagsInAnyCaseAndAnUnknownOneShowsTheDefaultFlag) {
    writeFile("[" + entry(1, "US", "Ava", 900, 30) + "," + entry(2, "zz", "Zed", 800, 28) + "]");
    open();
    ASSERT_NE(panel().GetLangFlag("US"), nullptr);
    EXPECT_EQ(panel().GetLangFlag("US")->name, "us");
    // The lookup itself answers null for an unknown code; it is the row that puts the default flag
    // in its place.
    EXPECT_EQ(panel().GetLangFlag("zz"), nullptr);
    EXPECT_EQ(flagOf(row(0)), "us");
    EXPECT_EQ(flagOf(row(1)), "flag_default");
}

TEST_F(Ranking, ThePlayersRowShowsTheBestGameAndTheStoredCountry) {
    struct Case {
        int best, bestTurn;
        const char* country;
        const char *rankText, *scoreText, *turnText, *flag;
    } cases[] = {
        {0, 0, "us", "-", "-", "-", "us"},
        {12345, 40, "kr", "999", "12,345", "40", "kr"},
        {700, 9, "xx", "999", "700", "9", "flag_default"},
    };
    // The one listed score, 50,000, is above all the bests below, so a player with a score lands
    // under the list and gets 999.
    writeFile("[" + entry(1, "jp", "Ren", 50000, 150) + "]");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        GameData::BestScore(c.best);
        GameData::BestTurn(c.bestTurn);
        GameData::Save_Turn(77);  // an unfinished game's turn is not the best game's
        GameData::CountryCode(c.country);
        open();
        EXPECT_TRUE(mine().object().activeInHierarchy());
        EXPECT_EQ(rankOf(mine()), c.rankText);
        EXPECT_EQ(medalOf(mine()), 0);
        EXPECT_EQ(mine().textName->text(), "Kitebird");
        EXPECT_EQ(mine().textScore->text(), c.scoreText);
        EXPECT_EQ(mine().textTurn->text(), c.turnText);
        EXPECT_EQ(flagOf(mine()), c.flag);
    }
}

TEST_F(Ranking, ThePlayersPlaceIsTheOneTheirBestTakesInTheList) {
    // The ranks skip 3, so the place shown has to come from the beaten entry's rank and not from
    // its position in the array: Ren is third in the array but holds rank 4.
    writeFile("[" + entry(1, "kr", "Minjun", 2500, 31) + "," + entry(2, "us", "Ava", 0, 0) + "," +
              entry(4, "jp", "Ren", 2000, 25) + "," + entry(5, "de", "Lena", 900, 12) + "]");
    // Entries without a score are passed over. A best of 2,100 is more than Ava's 0, yet the
    // player gets Ren's place, 4, and not Ava's 2. Beating needs a strictly higher score, so 901
    // takes Lena's place while 900 does not.
    const struct {
        int best;
        int medal;
        const char* rankText;
    } cases[] = {
        {12345, 1, ""},   // over the top score: first, with the gold medal
        {2100, 0, "4"},   // takes the place of the first score it beats
        {2000, 0, "5"},   // a tie stays behind the one who made it first
        {901, 0, "5"},
        {900, 0, "999"},  // beats nobody: below the list, where it cannot say
        {0, 0, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.best);
        GameData::BestScore(c.best);
        open();
        EXPECT_EQ(medalOf(mine()), c.medal);
        EXPECT_EQ(rankOf(mine()), c.rankText);
    }
}

TEST_F(Ranking, TheLoadStartsOnceThePanelIsOnScreenAndTheIndicatorGoesWhenTheListIsIn) {
    writeFile("[" + entry(1, "kr", "Minjun", 2500, 31) + "," + entry(2, "us", "Ava", 0, 0) + "]");
    loadHome("Kitebird");
    step(0.5f);
    ASSERT_EQ(panel().rankingLists.size(), 100u) << "the rows are made when the home starts";
    EXPECT_EQ(rowsShown(), 0);
    ASSERT_TRUE(tap("Click_Ranking"));
    // Checked straight after the tap, before time moves on.
    EXPECT_FALSE(panel().isRankingDataLoad) << "nothing is read while the home group fades out";
    step(0.3f);
    EXPECT_TRUE(panel().isRankingDataLoad);
    step(0.5f);
    EXPECT_TRUE(listShown());
    EXPECT_FALSE(spinning());
    EXPECT_FALSE(unavailableShown());
    // Ava has no score but still takes up a row; it shows a dash for the rank.
    EXPECT_EQ(rowsShown(), 2);
    EXPECT_EQ(medalOf(row(0)), 1);
    EXPECT_EQ(row(0).textScore->text(), "2,500");
    EXPECT_EQ(rankOf(row(1)), "-");
    EXPECT_FALSE(coinGem().object().activeSelf()) << "the currency display is hidden over the ranking";
}

TEST_F(Ranking, AnAddressIsFetchedThroughTheWebFacility) {
    writeFile("[" + entry(1, "de", "Lukas", 4200, 60) + "," + entry(2, "fr", "Chloe", 4100, 58) + "]");
    // The same file as a plain path would reach, but the scheme in front sends the load through
    // the fetch, so the answer has to be waited for with untilLoaded().
    useFolder("file://" + dir_.string());
    open();
    untilLoaded();
    EXPECT_FALSE(panel().isRankingDataError);
    EXPECT_EQ(rowsShown(), 2);
    EXPECT_EQ(row(1).textName->text(), "Chloe");
    EXPECT_EQ(flagOf(row(0)), "de");
    EXPECT_TRUE(listShown());
    EXPECT_FALSE(spinning());
}

TEST_F(Ranking, AFileThatCannotBeHadOrReadShowsTheLineInPlaceOfTheList) {
    // Apart from the missing file, the cases are text that does not parse, valid JSON of the wrong
    // shape, a field of the wrong type, a field left out, and a file of zero bytes.
    struct Case {
        const char* what;
        std::optional<std::string> file;  // none: no file at all
    } cases[] = {
        {"missing", std::nullopt},
        {"not JSON", std::string(R"([{"rank": 1, "countryName": "kr")")},
        {"not an array", entry(1, "kr", "Minjun", 2500, 31)},
        {"wrong type", std::string(R"([{"rank": "1", "countryName": "kr", "userName": "a", "score": 5, "turn": 1}])")},
        {"missing field", std::string(R"([{"rank": 1, "countryName": "kr", "userName": "a", "score": 5}])")},
        {"empty", std::string()},
    };
    // Stored so that the player's row has something to show that does not come from the file.
    GameData::BestScore(12345);
    GameData::BestTurn(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the last case's file. Removing one that is not there is no error, so this
        // also works on the first round.
        fs::remove(dir_ / PanelRanking::kFileName);
        if (c.file) writeFile(*c.file);
        // Without this the warnings of earlier cases would add up and the count of one would fail.
        log.clear();
        open();
        step(0.5f);
        EXPECT_TRUE(panel().isRankingDataError);
        EXPECT_EQ(warnings("Ranking unavailable"), 1) << "one warning names the failure";
        EXPECT_FALSE(spinning()) << "the indicator stops";
        EXPECT_TRUE(unavailableShown());
        EXPECT_EQ(panel().textUnavailable->text(), "Ranking unavailable");
        EXPECT_FALSE(listShown());
        EXPECT_EQ(rowsShown(), 0);
        EXPECT_EQ(mine().textScore->text(), "12,345") << "the player's row still shows";
    }
}

TEST_F(Ranking, AnAddressThatFailsOrNeverAnswersIsHandledTheSameWay) {
    // Both servers are open at once before one is closed, so they hold different ports. The loop
    // depends on that to tell the cases apart by port number.
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    SilentServer refused;
    ASSERT_GT(refused.port(), 0);
    refused.close();
    for (int port : {refused.port(), silent.port()}) {
        SCOPED_TRACE(port == silent.port() ? "no answer" : "refused");
        useFolder("http://127.0.0.1:" + std::to_string(port) + "/streaming");
        log.clear();
        open();
        if (port == silent.port()) {
            // open() runs on for 0.6 seconds after the tap, so this holds as long as loadTimeout
            // is longer than the part of that time spent loading.
            EXPECT_FALSE(panel().isRankingDataLoad) << "still waiting";
            EXPECT_TRUE(spinning());
            // Uses the panel's own limit, so the test follows if that value changes.
            step(panel().loadTimeout);
        }
        untilLoaded();
        EXPECT_TRUE(panel().isRankingDataError);
        EXPECT_EQ(warnings("Ranking unavailable"), 1);
        EXPECT_FALSE(spinning());
        EXPECT_TRUE(unavailableShown());
        EXPECT_TRUE(mine().object().activeInHierarchy());
    }
}

TEST_F(Ranking, AFailedListIsTriedAgainOnTheNextOpening) {
    // Fetched, so the second load is still running when the panel comes back.
    useFolder("file://" + dir_.string());
    // No file has been written yet, so this first fetch fails.
    open();
    untilLoaded();
    ASSERT_TRUE(unavailableShown());
    panel().Close();
    step(0.8f);
    // Written only after the panel was closed, so a list that shows Giulia can only come from a
    // second load.
    writeFile("[" + entry(1, "it", "Giulia", 3000, 44) + "]");
    ASSERT_TRUE(tap("Click_Ranking"));
    // Waits on the list itself, because the load flag was already set by the first, failed load
    // and cannot be relied on to mark the end of the second.
    for (int i = 0; i < 5000 && !listShown(); ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    frames(20);
    EXPECT_TRUE(listShown());
    EXPECT_FALSE(unavailableShown());
    EXPECT_FALSE(spinning());
    EXPECT_EQ(rowsShown(), 1);
    EXPECT_EQ(row(0).textName->text(), "Giulia");
}

TEST_F(Ranking, TheFirstHundredObjectsFillTheRowsAndAnythingElseInTheArrayIsSkipped) {
    // Five values that are not objects come first. They must not use up rows, or P1 would not be
    // in row 0.
    std::string text = R"([1, "two", null, [4], true, )";
    // Scores fall by one per entry and stay positive: entry 100 has 100,000 - 100 = 99,900, the
    // value expected in the last row.
    for (int i = 1; i <= 130; ++i) text += entry(i, "se", "P" + std::to_string(i), 100000 - i, 200 - i) + ",";
    // Past the hundredth, even a broken entry is not looked at.
    text += R"({"rank": "x"}])";
    writeFile(text);
    open();
    EXPECT_FALSE(panel().isRankingDataError);
    EXPECT_EQ(rowsShown(), 100);
    EXPECT_EQ(row(0).textName->text(), "P1");
    // Row 3 is the first past the medals, so its rank shows as text.
    EXPECT_EQ(rankOf(row(3)), "4");
    EXPECT_EQ(row(99).textName->text(), "P100");
    EXPECT_EQ(row(99).textScore->text(), "99,900");
}

TEST_F(Ranking, TheShippedFileFillsEveryRowWithAFlagForEachCountry) {
    // Climbs from this source file through its two folders to the project root. Moving the file to
    // another depth means changing the number of steps.
    useFolder((fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets" / "streaming").string());
    open();
    ASSERT_FALSE(panel().isRankingDataError) << "the shipped file reads";
    // Has to stop the test on a mismatch, since the loop below indexes a hundred entries.
    ASSERT_EQ(panel().rankingDatas.size(), 100u);
    EXPECT_EQ(rowsShown(), 100);
    std::set<std::string> countries;
    for (size_t i = 0; i < 100; ++i) {
        const volley::RankingData& d = panel().rankingDatas[i];
        SCOPED_TRACE(d.userName);
        EXPECT_EQ(d.rank, static_cast<int>(i) + 1);
        EXPECT_GT(d.score, 0);
        // Strictly less, so the shipped list may not hold ties; the first entry has nothing to be
        // compared with.
        if (i > 0) {
            EXPECT_LT(d.score, panel().rankingDatas[i - 1].score);
        }
        ASSERT_NE(panel().GetLangFlag(d.countryName), nullptr) << d.countryName;
        EXPECT_NE(flagOf(row(i)), "flag_default");
        // Takes the flag's name and not the code from the file, because codes match in any case
        // and "US" and "us" would count as two countries.
        std::string code = panel().GetLangFlag(d.countryName)->name;
        countries.insert(code);
    }
    EXPECT_GE(countries.size(), 20u) << "players from many countries";
}

}  // namespace
}  // namespace home_testing

namespace home_testing {
namespace {

// A row carries the service's id of its player's best game; a tap fetches it from
// GET /v1/replays/{id} (here a folder standing in for the server) and watches it, and
// every way that cannot work ends in the toast, with no watch begun.
TEST_F(Ranking, ATappedRowWatchesItsBestGameFromTheServerOrSaysItCannot) {
    engine().addSubsystem<volley::ReplayRecorder>();
    auto& watching = engine().addSubsystem<volley::Watching>();
    volley::Replay kept;
    kept.inputs = {{volley::Replay::Kind::Shot, 30, volley::Replay::aimBits(10)},
                   {volley::Replay::Kind::Check, 200, 7},
                   {volley::Replay::Kind::End, 260, 90, 2}};
    fs::create_directories(dir_ / "v1" / "replays");
    std::ofstream(dir_ / "v1" / "replays" / "kept1") << R"({"replay": ")" << volley::replayToText(kept) << R"("})";
    // Valid JSON, but without the "replay" field the answer should carry.
    std::ofstream(dir_ / "v1" / "replays" / "odd") << R"({"text": "VlJQTA=="})";
    // Has the right field, but with text that does not read as a replay.
    std::ofstream(dir_ / "v1" / "replays" / "junk") << R"({"replay": "not a replay"})";
    struct Case {
        const char* name;
        const char* replay;  // the row's, as the ranking carries it (null: none)
        bool watched;
    };
    // The case that begins a watch is last. Nothing in the loop ends a watch, and an active one
    // would cut short the wait of any case after it.
    const Case cases[] = {
        {"no replay in the row", nullptr, false},
        {"none kept under the id (404)", "gone", false},
        {"an answer without a replay", "odd", false},
        {"a replay this version cannot play", "junk", false},
        {"an id that could not be one", "../kept1", false},
        {"a kept game", "kept1", true},
    };
    std::string list = "[";
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string e = entry(static_cast<int>(i) + 1, "se", cases[i].name, 1000 - static_cast<int>(i), 9);
        // Slips the extra field in just before the closing brace that ends the entry.
        if (cases[i].replay) e.insert(e.size() - 1, std::string(R"(, "replay": ")") + cases[i].replay + "\"");
        list += (i ? "," : "") + e;
    }
    writeFile(list + "]");
    open();
    untilLoaded();
    // Set only once the list is in, so the rows come from the ranking file and the client is used
    // for the replays alone.
    volley::RankingClient::Use(engine(), "file://" + dir_.string());
    volley::CommonUI* ui = volley::PlayManager::Instance()->commonUI;
    ASSERT_NE(ui, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        step(2.0f);  // the last case's toast is over
        // The wait below takes any toast text as an answer, so text left from the last case would
        // end it at once.
        ui->textToast->setText("");
        engine::SceneObject* tapArea = row(i).object().find("Click_Watch");
        ASSERT_NE(tapArea, nullptr);
        tapArea->getComponent<engine::Button>()->click();
        // Ends on either outcome, the toast or a watch. If neither comes, the rounds run out and
        // the checks below report it.
        for (int f = 0; f < 3000 && ui->textToast->text().empty() && !watching.active(); ++f) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(watching.active(), cases[i].watched);
        if (!cases[i].watched) {
            EXPECT_EQ(ui->textToast->text(), volley::Watching::kCannotWatch);
        }
    }
}

}  // namespace
}  // namespace home_testing
