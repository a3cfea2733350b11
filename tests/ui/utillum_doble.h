#pragma once
// A stand-in toolbar for the tests: a widget whose class is named UtilLum with the property and
// method the form look reaches by name.
#include <QWidget>

class UtilLum : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Theme READ Theme WRITE setTheme)
public:
    using QWidget::QWidget;
    int Theme() const { return m_theme; }
    void setTheme(int t) { m_theme = t; ++temasFijados; }
    Q_INVOKABLE void ApplyColorStyle(int nStyle) { estiloAplicado = nStyle; ++llamadas; }
    int estiloAplicado = 0;
    int llamadas = 0;
    int temasFijados = 0;
private:
    int m_theme = 0;
};
