/*
 * Drives ui::PageLoad, a state machine fed with engine Events. For each event sequence it checks
 * four things: whether on() says the owner hears of the event, the final State, answers() and
 * committed(). The constructor takes a callback that receives a message for any event that cannot
 * fit the current state. The first test requires no such message, and the second requires exactly
 * one with the given wording. Each case builds its own PageLoad, so no state carries from one row
 * to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/web/webkit/page_load.h"

namespace zorvan::testing {
namespace {

using Event = ui::PageLoad::Event;
using State = ui::PageLoad::State;

// Engine word in the orders the engine's processes send it, and what the owner hears of each.
TEST(PageLoad, EventsMoveTheLoadAsTheEngineTellsIt) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        State state;
        std::string told;  // per event: 1 when the owner hears of it
        // Rows that omit these two fields expect answers() true and committed() false.
        bool answers = true;
        bool committed = false;
    };
    // Tracing "100011": Started is told and opens the load. AttemptDropped, the dropped attempt's
    // Finished and the retry's Started are not told. Committed and the final Finished are. After
    // ProcessEnded the state is Ended and answers() is false. A later Started reopens Loading with
    // answers() true but committed() false.
    const std::vector<Case> cases = {
        {"a load runs to its end",
         {Event::Started, Event::Committed, Event::Finished},
         State::Idle,
         "111",
         true,
         true},
        {"a superseded load's failure and end leave the newer load open",
         {Event::Started, Event::Superseded, Event::Finished},
         State::Loading,
         "100"},
        {"the newer load's commit stops waiting for the superseded one's end",
         {Event::Started, Event::Superseded, Event::Committed, Event::Finished},
         State::Idle,
         "1011",
         true,
         true},
        {"an attempt that goes again: its end and the next start are not told",
         {Event::Started, Event::AttemptDropped, Event::Finished, Event::Started, Event::Committed,
          Event::Finished},
         State::Idle,
         "100011",
         true,
         true},
        {"the owner asking for something else drops what goes again",
         {Event::Started, Event::AttemptDropped, Event::RetryDropped, Event::Finished},
         State::Idle,
         "1001"},
        {"a document taken over before its start: the start opens the load",
         {Event::DocumentTaken, Event::StartedTaken, Event::Finished, Event::StartedTaken,
          Event::Committed, Event::Finished},
         State::Idle,
         "010011",
         true,
         true},
        {"a start with no document taken over drops what went again",
         {Event::AttemptDropped, Event::Started, Event::Finished},
         State::Idle,
         "011"},
        {"a document taken over while the load is open",
         {Event::Started, Event::DocumentTaken, Event::Finished},
         State::Retrying,
         "100"},
        {"a failure ends the load whatever goes again",
         {Event::Started, Event::AttemptDropped, Event::Started, Event::Failed, Event::Finished},
         State::Idle,
         "10010"},
        {"the process ending ends the open load once; nothing answers",
         {Event::Started, Event::Committed, Event::ProcessEnded, Event::Finished},
         State::Ended,
         "1110",
         false},
        {"the process ending between loads ends none",
         {Event::Started, Event::Finished, Event::ProcessEnded},
         State::Ended,
         "110",
         false},
        {"the process ending drops what goes again",
         {Event::Started, Event::AttemptDropped, Event::ProcessEnded, Event::Started},
         State::Loading,
         "1011"},
        {"a load after the process ended answers, with no document yet",
         {Event::Started, Event::Committed, Event::Finished, Event::ProcessEnded, Event::Started},
         State::Loading,
         "11101"},
        {"a document asked for after the process ended opens the load going again",
         {Event::ProcessEnded, Event::DocumentTaken, Event::StartedTaken},
         State::Retrying,
         "001"},
        {"the committed document outlives the next load's start",
         {Event::Started, Event::Committed, Event::Finished, Event::Started},
         State::Loading,
         "1111",
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> unexpected;
        // The callback appends to the vector declared just above, which lives for the whole
        // iteration along with the load.
        ui::PageLoad load([&](const std::string& what) { unexpected.push_back(what); });
        std::string told;
        for (Event event : c.events)
            told += load.on(event) ? '1' : '0';
        EXPECT_EQ(told, c.told);
        // The states are compared through toString so that a mismatch prints state names.
        EXPECT_STREQ(ui::toString(load.state()), ui::toString(c.state));
        EXPECT_EQ(load.answers(), c.answers);
        EXPECT_EQ(load.committed(), c.committed);
        // gtest evaluates the streamed message only when the check fails, so front() is reached
        // only when the vector is non-empty.
        EXPECT_TRUE(unexpected.empty()) << unexpected.front();
    }
}

// Word that cannot belong to the state is reported, and taken as before.
TEST(PageLoad, WordThatCannotBelongToTheStateIsReported) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::string report;
    };
    // Reports read "page load: <event> while <state>". ProcessEnded in the later rows must itself
    // report nothing, since exactly one report is expected.
    const std::vector<Case> cases = {
        {"a commit with no load open", {Event::Committed}, "page load: committed while idle"},
        {"a commit after the process ended",
         {Event::ProcessEnded, Event::Committed},
         "page load: committed while ended"},
        {"an attempt dropped after the process ended",
         {Event::ProcessEnded, Event::AttemptDropped},
         "page load: attempt-dropped while ended"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> unexpected;
        ui::PageLoad load([&](const std::string& what) { unexpected.push_back(what); });
        for (Event event : c.events)
            load.on(event);
        EXPECT_EQ(unexpected, std::vector<std::string>{c.report});
    }
}

}  // namespace
}  // namespace zorvan::testing
