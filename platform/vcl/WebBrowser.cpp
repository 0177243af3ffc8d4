#include "vcl/WebBrowser.h"

#include "system/SysUtils.h"
#include "web/WebView.h"

TWebBrowser::TWebBrowser(TComponent* owner) : TFieldControl(owner), view_(new web::WebView)
{
    view_->setFocusPolicy(Qt::StrongFocus);
    SetWidget(view_);
}

void TWebBrowser::Navigate(const QString& url)
{
    const qint32 result = view_->Navigate(url);
    if (result < 0)
        throw EOleError(web::OleErrorText(result, view_->LastErrorDescription()));
}
