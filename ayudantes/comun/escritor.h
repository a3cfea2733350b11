#pragma once
// The reading helpers' side of the stream they send the program (platform/db/ayudante_formato.h):
// messages are gathered here and handed to `Salida` in pieces. Shared by every helper and by the
// fuzz targets, which call a helper's reading in their own process.
#include "platform/db/ayudante_formato.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace tv::ayudantes {

using Salida = std::function<void(const char* datos, std::size_t n)>;

class Escritor {
public:
    explicit Escritor(const Salida& s) : m_s(s) {}
    ~Escritor() { vaciar(); }
    Escritor(const Escritor&) = delete;
    Escritor& operator=(const Escritor&) = delete;
    void byte(char c) { m_b += c; }
    void entero(std::uint32_t v) { numero(v); }
    void texto(const char* t) { texto(t, t ? std::strlen(t) : 0); }
    void texto(const char* t, std::size_t n) {
        entero(std::uint32_t(n));
        m_b.append(t ? t : "", t ? n : 0);
    }
    template <class T> void numero(T v) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T)); // the machines this runs on are little-endian
        m_b.append(reinterpret_cast<const char*>(b), sizeof(T));
    }
    // The file cannot be read: the reason, and nothing after it.
    void fallo(std::uint8_t motivo) {
        byte(db::ayudante::kFallo);
        byte(char(motivo));
    }
    // Sent in pieces, so that a big table is not held twice.
    void vaciarSiHaceFalta() {
        if (m_b.size() > (1u << 16)) vaciar();
    }
    void vaciar() {
        if (!m_b.empty()) m_s(m_b.data(), m_b.size());
        m_b.clear();
    }

private:
    const Salida& m_s;
    std::string m_b;
};

} // namespace tv::ayudantes
