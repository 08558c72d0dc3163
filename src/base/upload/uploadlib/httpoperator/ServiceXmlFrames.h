#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/upload/uploadlib/httpoperator/ServiceXmlDocument.h"

namespace zorvan {

// The "//frames/frame" elements of a catalogue answer, read one at a time with libxml2's
// streaming reader under the options of ServiceXmlDocument (no network, no DTD loading, no
// entity substitution). Only one frame's subtree is in memory at a time, so reading a catalogue
// of thousands of frames costs what many small ones do, not what one large tree does.
class ServiceXmlFrames {
  public:
    // Per path, the texts of the nodes "//frames/frame/" + path gives, in document order.
    using Lists = std::vector<std::vector<std::string>>;

    struct Reading {
        // Called for every frame element in document order, with its index and the lists as
        // gathered so far: complete up to and including this frame's children. The frame is
        // valid during the call only.
        std::function<void(const ServiceXmlNode& frame, std::size_t index, const Lists& lists)>
            each;
        // Forgets what `each` was given: the answer is read again from its start, or it turned
        // out not to be well-formed and holds nothing.
        std::function<void()> restart;
    };

    // `paths`: plain element names joined by "/" ("res/pic"). An answer that does not parse
    // gives empty lists and no frame.
    static Lists read(std::string_view body, const std::vector<std::string_view>& paths,
                      const Reading& reading);

  private:
    // Frames nested in a frame interleave their children in the document-wide lists, which a
    // walk of one frame at a time does not give: such an answer is read as one tree.
    static Lists readTree(std::string_view body, const std::vector<std::string_view>& paths,
                          const Reading& reading);
};

}  // namespace zorvan
