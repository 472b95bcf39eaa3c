/*
 * Formats the operator's texts for the stream front ends: a message is a title and kind line
 * followed by its text, and a caption loses its access-key marks.
 */
#include "frontends/commun/texte_operateur.h"

namespace maj::frontends {

std::string MessagePourFlux(GenreMessage genre, std::string_view texte, std::string_view titre) {
    std::string message = TexteVisible(titre);
    message.append(genre == GenreMessage::Critique ? " [erreur]\n" : " [information]\n");
    message.append(TexteVisible(texte));
    // The kind line means the message is never empty, so back() is valid.
    if (message.back() != '\n') message.push_back('\n');
    return message;
}

std::string SansMarqueAcces(std::string_view caption) {
    std::string texte;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // A lone '&' at the end is kept.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // "&&" stands for one "&"
        texte.push_back(caption[i]);
    }
    return texte;
}

}  // namespace maj::frontends
