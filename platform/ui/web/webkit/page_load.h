#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ui {

// Where a page's load stands, moved only here: by what the engine tells of its loads and its web
// process, and by what the page does about them. The engine's word comes in any order its
// processes send it, so every event is taken in every state; one that cannot belong to the state
// is reported, and taken as before.
class PageLoad {
  public:
    enum class State : std::uint8_t {
        Idle,     // no load open: the page shows what it last loaded, or nothing
        Loading,  // the owner heard of a start and not yet of its end
        // An attempt of the open load was dropped (it failed on our side, or its document is
        // loaded from its answer instead) and goes again: what the engine tells of the dropped
        // attempt is not the load's.
        Retrying,
        Restarted,  // the attempt that went again has started: the load goes on to its own end
        // A document was taken over before the engine told of its load's start: that start
        // opens the load, still going again.
        Taken,
        Ended,  // the web process ended and no load has started since: nothing answers
    };

    enum class Event : std::uint8_t {
        Started,         // the engine started a load
        StartedTaken,    // the same, a document of the page being loaded from its answer
        Committed,       // the main frame has a new document
        Finished,        // the engine's end of a load; it follows each failure at once
        Failed,          // the load failed for good
        Superseded,      // a load a newer navigation replaced failed: the end that follows is its
        AttemptDropped,  // an attempt failed on our side and goes again
        DocumentTaken,   // the web process's attempt is dropped; its document is loaded here
        RetryDropped,    // nothing goes again: the owner asked for something else
        ProcessEnded,    // the page's web process is gone, ended by us or crashed
    };

    // Told of each event that cannot belong to the state it came in.
    explicit PageLoad(std::function<void(const std::string&)> unexpected = {});

    // Moves the state. True when the owner hears of the event: a start that opens the load,
    // the load's own end, a failure, a process end that ended an open load.
    bool on(Event event);

    State state() const { return state_; }
    // The owner heard of a start and not yet of its end.
    bool open() const;
    // A web process is there to run scripts and draw.
    bool answers() const { return state_ != State::Ended; }
    // An attempt goes again and the next one has not started: the dropped one's word is not
    // the load's.
    bool retryPending() const { return state_ == State::Retrying || state_ == State::Taken; }
    // The page's web process has committed a document, in this load or an earlier one: a
    // process still starting (slow on a busy machine) is not taken for one that stopped
    // answering. Lost only with the process.
    bool committed() const { return committed_; }

  private:
    State state_ = State::Idle;
    bool committed_ = false;
    // The engine follows a failure at once with an end; after a superseded load's failure that
    // end is not the open load's. Pairs two signals, whatever the state.
    bool supersededEnding_ = false;
    std::function<void(const std::string&)> unexpected_;
};

const char* toString(PageLoad::State state);
const char* toString(PageLoad::Event event);

}  // namespace ui
