#include "veredicto.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace benchveredicto {

namespace {
int gIncumplidas = 0;

double ms(const std::function<bool()>& f, bool& ok) {
    const auto t0 = std::chrono::steady_clock::now();
    ok = f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
} // namespace

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double minimo(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

double percentil(std::vector<double> v, double fraccion) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double rango = std::clamp(fraccion, 0.0, 1.0) * double(v.size() - 1);
    return v[size_t(rango + 0.5)];
}

double Rondas::razon() const {
    std::vector<double> r;
    for (size_t i = 0; i < programa.size() && i < desnudo.size(); ++i)
        if (desnudo[i] > 0) r.push_back(programa[i] / desnudo[i]);
    return mediana(r);
}

Rondas alternar(int rondas, const std::function<bool()>& programa, const std::function<bool()>& desnudo, bool* ok,
                const std::function<void()>& antes) {
    Rondas r;
    bool bien = true;
    const auto lado = [&](const std::function<bool()>& f, bool& hecho) {
        if (antes) antes();
        return ms(f, hecho);
    };
    for (int i = 0; i < rondas && bien; ++i) {
        bool a = true, b = true;
        double tp = 0, td = 0;
        if (i % 2 == 0) {
            tp = lado(programa, a);
            if (a) td = lado(desnudo, b);
        } else {
            td = lado(desnudo, b);
            if (b) tp = lado(programa, a);
        }
        bien = a && b;
        if (bien) {
            r.programa.push_back(tp);
            r.desnudo.push_back(td);
        }
    }
    if (ok) *ok = bien;
    return r;
}

bool veredicto(const std::string& benchmark, const std::string& motor, const std::string& meta, double cifra, double limite,
               const std::string& unidad) {
    const bool cumple = cifra <= limite;
    if (!cumple) ++gIncumplidas;
    std::printf("%-8s %s: %.4g %s (goal <= %.4g %s) %s\n", motor.c_str(), meta.c_str(), cifra, unidad.c_str(), limite,
                unidad.c_str(), cumple ? "met" : "NOT MET");
    std::printf("VEREDICTO\t%s\t%s\t%s\t%.3f\t%.3f\t%s\t%s\n", benchmark.c_str(), motor.c_str(), meta.c_str(), cifra, limite,
                unidad.c_str(), cumple ? "si" : "NO");
    std::fflush(stdout);
    return cumple;
}

int incumplidas() { return gIncumplidas; }

} // namespace benchveredicto
