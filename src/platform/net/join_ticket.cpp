/*
 * Makes and checks join tickets, which are exactly 32 lower-case hexadecimal digits.
 */
#include "platform/net/join_ticket.h"

#include <cstdint>
#include <random>

namespace platform::net {

std::string JoinTicket::generate() {
    std::random_device device;
    static constexpr char digits[] = "0123456789abcdef";
    std::string ticket;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t r = device();
        // Each draw gives eight digits, lowest four bits first, so 0x0000001a yields a1000000.
        for (int j = 0; j < 8; ++j, r >>= 4) ticket.push_back(digits[r & 15]);
    }
    return ticket;
}

bool JoinTicket::isValid(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace platform::net
