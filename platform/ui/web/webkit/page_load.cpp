#include "ui/web/webkit/page_load.h"

#include <utility>

namespace ui {

PageLoad::PageLoad(std::function<void(const std::string&)> unexpected)
    : unexpected_(std::move(unexpected)) {}

bool PageLoad::open() const {
    return state_ == State::Loading || state_ == State::Retrying || state_ == State::Restarted;
}

bool PageLoad::on(Event event) {
    const State was = state_;
    bool told = false;
    bool expected = true;
    switch (event) {
        case Event::Started:
        case Event::StartedTaken:
            if (was == State::Retrying || was == State::Restarted) {
                // The attempt that goes again: the owner heard of the load's start already.
                state_ = State::Restarted;
            } else {
                // A load runs in a web process of its own again. A document taken over before
                // this start goes on being loaded from its answer; anything else going again
                // was for an earlier load.
                state_ = was == State::Taken && event == Event::StartedTaken ? State::Retrying
                                                                             : State::Loading;
                told = true;
            }
            break;
        case Event::Committed:
            // A document commits only in a load the engine started.
            expected = open();
            committed_ = true;
            supersededEnding_ = false;  // the open load is past where the engine ends others
            told = true;
            break;
        case Event::Finished:
            if (std::exchange(supersededEnding_, false)) break;
            // The end of a dropped attempt is not the load's; with nothing open there is none.
            if (was == State::Loading || was == State::Restarted) {
                state_ = State::Idle;
                told = true;
            }
            break;
        case Event::Failed:
            if (was != State::Ended) state_ = State::Idle;
            told = true;
            break;
        case Event::Superseded:
            supersededEnding_ = true;
            break;
        case Event::AttemptDropped:
        case Event::DocumentTaken:
            state_ = open() ? State::Retrying : State::Taken;
            // A web process asking for a document is one there again; a dropped attempt of a
            // page whose process ended is none of its loads'.
            expected = was != State::Ended || event == Event::DocumentTaken;
            break;
        case Event::RetryDropped:
            if (was == State::Retrying || was == State::Restarted) state_ = State::Loading;
            if (was == State::Taken) state_ = State::Idle;
            break;
        case Event::ProcessEnded:
            told = open();
            state_ = State::Ended;
            committed_ = false;
            break;
    }
    if (!expected && unexpected_)
        unexpected_(std::string("page load: ") + toString(event) + " while " + toString(was));
    return told;
}

const char* toString(PageLoad::State state) {
    switch (state) {
        case PageLoad::State::Idle:
            return "idle";
        case PageLoad::State::Loading:
            return "loading";
        case PageLoad::State::Retrying:
            return "retrying";
        case PageLoad::State::Restarted:
            return "restarted";
        case PageLoad::State::Taken:
            return "taken";
        case PageLoad::State::Ended:
            return "ended";
    }
    return "?";
}

const char* toString(PageLoad::Event event) {
    switch (event) {
        case PageLoad::Event::Started:
            return "started";
        case PageLoad::Event::StartedTaken:
            return "started-taken";
        case PageLoad::Event::Committed:
            return "committed";
        case PageLoad::Event::Finished:
            return "finished";
        case PageLoad::Event::Failed:
            return "failed";
        case PageLoad::Event::Superseded:
            return "superseded";
        case PageLoad::Event::AttemptDropped:
            return "attempt-dropped";
        case PageLoad::Event::DocumentTaken:
            return "document-taken";
        case PageLoad::Event::RetryDropped:
            return "retry-dropped";
        case PageLoad::Event::ProcessEnded:
            return "process-ended";
    }
    return "?";
}

}  // namespace ui
