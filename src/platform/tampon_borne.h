#pragma once
// An unbuffered stream buffer writing through a stream whose every write
// waits at most a bound (`Flux::Ecrire(octets, attente)`, false when the
// stream did not take the bytes in time). One buffer per bound: the
// operator's messages get a few seconds, the journal's copy none.

#include <chrono>
#include <cstddef>
#include <streambuf>
#include <string_view>

namespace maj {

template <class Flux>
class TamponBorne : public std::streambuf {
public:
    TamponBorne(Flux& flux, std::chrono::milliseconds attente) : flux_(flux), attente_(attente) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char octet = traits_type::to_char_type(c);
        return flux_.Ecrire(std::string_view(&octet, 1), attente_) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* octets, std::streamsize n) override {
        return flux_.Ecrire(std::string_view(octets, static_cast<std::size_t>(n)), attente_) ? n : 0;
    }

private:
    Flux& flux_;
    std::chrono::milliseconds attente_;
};

}  // namespace maj
