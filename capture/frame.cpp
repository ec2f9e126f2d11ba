/*
 * Copies video memory and colours, so later drawing leaves the Frame unchanged.
 */
#include "capture/capture.hpp"

namespace capture {

Frame frame_of(const pc::Hardware& pc) {
    return {pc.video, pc.colours};
}

} // namespace capture
