<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PortSettings</name>
    <message>
        <source>COM%1 connection failed.

Please select another COM port.</source>
        <translation>COM%1 连接失败。

请选择其他串行口。</translation>
    </message>
    <message>
        <source>Open COM error</source>
        <translation>打开串行口错误</translation>
    </message>
</context>
<context>
    <name>SerialLine</name>
    <message>
        <source>Access to %1 was refused. Add your user to the group &quot;%2&quot; and log in again.</source>
        <translation>无权访问 %1。请把当前用户加入用户组“%2”，然后重新登录。</translation>
    </message>
</context>
<context>
    <name>StatusText</name>
    <message>
        <source>          Receive...</source>
        <translation>         接收...</translation>
    </message>
    <message>
        <source>  %1:Finish...</source>
        <translation>  %1:完成...</translation>
    </message>
    <message>
        <source>  %1:Please Wait...</source>
        <translation>  %1:请等待...</translation>
    </message>
</context>
<context>
    <name>sorvane::AboutDialog</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>sorvane::ChmBrowser</name>
    <message>
        <source>Topic not found</source>
        <translation>找不到主题</translation>
    </message>
    <message>
        <source>The help file has no page to show.</source>
        <translation>帮助文件中没有可显示的页面。</translation>
    </message>
    <message>
        <source>The help file has no page &quot;%1&quot;.</source>
        <translation>帮助文件中没有页面“%1”。</translation>
    </message>
</context>
<context>
    <name>sorvane::ComSetupDialog</name>
    <message>
        <source>COM Setup</source>
        <translation>串行口设置</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>COM Select:</source>
        <translation>串行口选择:</translation>
    </message>
</context>
<context>
    <name>sorvane::HelpViewer</name>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>导航</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>后退</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>前进</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>主页</translation>
    </message>
</context>
<context>
    <name>sorvane::MainWindow</name>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>打开...</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>保存...</translation>
    </message>
    <message>
        <source>Memory...</source>
        <translation>程式管理...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>COM Setup...</source>
        <translation>串行口设置...</translation>
    </message>
    <message>
        <source>Search... </source>
        <translation>搜索... </translation>
    </message>
    <message>
        <source>Window</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>cascade</source>
        <translation>层叠</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>水平平铺</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直平铺</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>内容</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>关于...</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>程式管理</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Program:</source>
        <translation>程式:</translation>
    </message>
    <message>
        <source>Exit this program,Save the change to a file?</source>
        <translation>将改动保存为文件？</translation>
    </message>
</context>
</TS>
