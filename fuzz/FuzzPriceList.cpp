// The price-list reader on arbitrary bytes, under both decimal separators. Every price it gives is
// one the catalogue can store for a stone ID of 1 or more, and a list written from those prices gives
// them back as the export wrote them.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FormatSettings.h"
#include "GM2Exchange.h"
#include "GM2LibClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (char separator : {'.', ','}) {
    plat::ScopedFormats formats({separator, "dd.MM.yyyy", "HH:mm:ss"});
    const std::vector<TPriceEntry> prices = ParsePriceList(bytes);
    TGlimraLib lib;
    for (const TPriceEntry& e : prices) {
      if (e.StoneID < 1 || !(e.Price >= 0) || !IsStorablePrice(e.Price)) std::abort();
      TOneStone s;
      s.ID = e.StoneID, s.Price = e.Price;
      lib.AddStone(s);
    }
    const std::vector<TPriceEntry> back = ParsePriceList(PriceListBytes(lib));
    if (back.size() != prices.size()) std::abort();
    for (size_t i = 0; i < back.size(); ++i)
      if (back[i].StoneID != prices[i].StoneID || plat::FloatToStr(back[i].Price) != plat::FloatToStr(prices[i].Price))
        std::abort();
  }
  return 0;
}
