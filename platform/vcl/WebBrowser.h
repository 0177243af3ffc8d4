#pragma once
#include "vcl/StdCtrls.h"

namespace web {
class WebView;
}

// The web-browser control. Navigate returns at once; the page arrives by itself. A request the
// control refuses raises EOleError.
class TWebBrowser : public TFieldControl {
public:
    explicit TWebBrowser(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TWebBrowser"); }
    void Navigate(const QString& url);
    web::WebView* View() const { return view_; }

protected:
    bool FillsBackground() const override { return true; }

private:
    web::WebView* view_;
};
