// Test flags that the markets answer to.
#pragma once

namespace marketflags {
constexpr int kEcho = 1;             // echo files of what was read, cost tables
constexpr int kPriceFormation = 14;  // price formation and price insertion files
constexpr int kMarketFile = 34;      // traces while the market file is read
constexpr int kFunctionTrace = 50;   // function traces
}  // namespace marketflags
