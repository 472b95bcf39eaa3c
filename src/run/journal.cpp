#include "run/journal.h"

namespace maj {
namespace {

class JournalMuet : public Journal {
public:
    void Noter(Gravite, std::string_view) override {}
};

}  // namespace

Journal& Journal::Muet() {
    static JournalMuet muet;
    return muet;
}

}  // namespace maj
