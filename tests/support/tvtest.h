#pragma once
// Test classes of one folder share one executable. Each class registers itself with
// TV_TEST (runs once, in the SQLite pass) or TV_DB_TEST (touches SQL: runs on SQLite and on
// PostgreSQL; TV_TEST_BACKEND tells which pass this is).
#include <QObject>
#include <QtTest/QtTest>
#include <functional>

namespace tvtest {

void registerTest(const char* name, std::function<QObject*()> factory, bool touchesSql);

template <class T>
struct Registrar {
    Registrar(const char* name, bool touchesSql) {
        registerTest(
            name, [] { return new T; }, touchesSql);
    }
};

} // namespace tvtest

#define TV_TEST(Class) static tvtest::Registrar<Class> tvRegistrar_##Class(#Class, false);
#define TV_DB_TEST(Class) static tvtest::Registrar<Class> tvRegistrar_##Class(#Class, true);
