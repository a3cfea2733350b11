#pragma once
// What every benchmark reports the same way: its goals and a verdict per goal, and the timing of
// the program against the bare side in alternating rounds, so that a load that comes and goes
// during a run weighs on both sides alike.
//
// A verdict is printed as a readable line and as one tab-separated line starting with "VEREDICTO"
// that scripts/bench.sh gathers into its final table:
//   VEREDICTO <benchmark> <engine> <goal> <figure> <limit> <unit> <met: si|NO>
#include <functional>
#include <string>
#include <vector>

namespace benchveredicto {

// The median (the upper middle of an even count) and the minimum; 0 for none.
double mediana(std::vector<double> v);
double minimo(const std::vector<double>& v);
// The value below which `fraccion` (0..1) of the values fall (nearest rank); 0 for none. On a loaded
// machine a low one (0.1) is the time of the rounds least disturbed by the others.
double percentil(std::vector<double> v, double fraccion);

// Milliseconds of each side in each round.
struct Rondas {
    std::vector<double> programa, desnudo;
    // The median ratio program / bare, round by round.
    double razon() const;
    double medianaPrograma() const { return mediana(programa); }
    double medianaDesnudo() const { return mediana(desnudo); }
};
// Runs `programa` and `desnudo` alternately `rondas` times, the side that goes first changing each
// round, timing each call in milliseconds; a side that returns false stops the rounds and leaves
// `ok` false. `antes`, when given, runs untimed before each call of either side (a window made
// afresh, a table emptied).
Rondas alternar(int rondas, const std::function<bool()>& programa, const std::function<bool()>& desnudo, bool* ok = nullptr,
                const std::function<void()>& antes = {});

// Prints the verdict of one goal, met when figure <= limit; returns whether it is met.
// `unidad` names the figure: "x" for a ratio, "ms", "s", "lecturas"...
bool veredicto(const std::string& benchmark, const std::string& motor, const std::string& meta, double cifra, double limite,
               const std::string& unidad);

// The number of goals not met so far in this process (for the exit status).
int incumplidas();

} // namespace benchveredicto
