#pragma once
#include "vcl/Controls.h"

namespace web { class WebView; }

// The web-browser control. Navigate returns at once; the page arrives by itself. A request the
// control refuses raises EOleError.
class TWebBrowser : public TWinControl {
public:
    explicit TWebBrowser(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TWebBrowser"); }
    void Navigate(const QString& url);
    web::WebView* View() const { return view_; }

protected:
    TColor DefaultColor() const override { return clWindow; }
    QList<QPalette::ColorRole> BackgroundRoles() const override { return {QPalette::Base}; }

private:
    web::WebView* view_;
};
