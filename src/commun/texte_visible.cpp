#include "commun/texte_visible.h"

namespace maj {

namespace {

std::string Visible(std::string_view texte, bool avecSautsDeLigne) {
    std::string visible;
    visible.reserve(texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const auto c = static_cast<unsigned char>(texte[i]);
        if (avecSautsDeLigne && c == '\r' && i + 1 < texte.size() && texte[i + 1] == '\n') {
            visible.push_back('\n');
            ++i;
            continue;
        }
        // Only CR LF is a line break of the message's own layout: a lone LF or
        // a tab comes from a name read from the share and could forge a line
        // of the stream or hide what follows it.
        if (c >= 0x20 && c != 0x7F && c != 0xC2) {
            visible.push_back(static_cast<char>(c));
        } else if (c < 0x20) {
            visible.push_back('^');
            visible.push_back(static_cast<char>(c + 0x40));
        } else if (c == 0x7F) {
            visible.append("^?");
        } else {
            // 0xC2 leads U+0080 to U+00BF: U+0080 to U+009F are the 8-bit controls.
            const auto suivant = i + 1 < texte.size() ? static_cast<unsigned char>(texte[i + 1]) : 0;
            if (suivant >= 0x80 && suivant <= 0x9F) {
                visible.append("M-^");
                visible.push_back(static_cast<char>(suivant - 0x80 + 0x40));
                ++i;
            } else {
                visible.push_back(static_cast<char>(c));
            }
        }
    }
    return visible;
}

}  // namespace

std::string TexteVisible(std::string_view texte) { return Visible(texte, true); }

std::string LigneVisible(std::string_view texte) { return Visible(texte, false); }

}  // namespace maj
