// SPDX-License-Identifier: MIT
// cin's extraction: lines are read only as far as the number needs.
#include "console/console.hpp"
#include "console/number_reading.hpp"

namespace console {

InputStream& InputStream::operator>>(std::int16_t& value) {
    if (failed_) return *this;
    if (flush_output_) flush_output_();
    for (;;) {
        const auto result = read_int16(buffer_, at_end_ ? InputEnd::reached : InputEnd::more_may_follow);
        // On need_more this drops only leading white space, so a sign or digits already held stay
        // and are parsed again from the start once the next line is appended.
        buffer_.erase(0, result.consumed);
        if (result.status == NumberStatus::need_more) {
            if (auto line = read_line_()) {
                buffer_ += *line;
            } else {
                // The next pass parses the remaining text with InputEnd::reached, which never
                // gives need_more, so the loop ends.
                at_end_ = true;
            }
            continue;
        }
        if (result.status == NumberStatus::read) {
            value = result.value;
        } else {
            failed_ = true;
        }
        return *this;
    }
}

}  // namespace console
