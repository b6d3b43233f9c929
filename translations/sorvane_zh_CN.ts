<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BusSearch</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
</context>
<context>
    <name>CommandName</name>
    <message>
        <source>Gain and mute</source>
        <translation>增益与静音</translation>
    </message>
    <message>
        <source>PEQ band</source>
        <translation>均衡频段</translation>
    </message>
    <message>
        <source>High-pass filter</source>
        <translation>高通滤波器</translation>
    </message>
    <message>
        <source>Low-pass filter</source>
        <translation>低通滤波器</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>Post gain and phase</source>
        <translation>后级增益与相位</translation>
    </message>
    <message>
        <source>Limiter threshold</source>
        <translation>压限阈值</translation>
    </message>
    <message>
        <source>Limiter attack</source>
        <translation>上冲时间</translation>
    </message>
    <message>
        <source>Limiter hold</source>
        <translation>保持时间</translation>
    </message>
    <message>
        <source>Limiter decay</source>
        <translation>释放时间</translation>
    </message>
    <message>
        <source>Array gain</source>
        <translation>矩阵增益</translation>
    </message>
    <message>
        <source>Read program block</source>
        <translation>读取程式块</translation>
    </message>
    <message>
        <source>Recall program</source>
        <translation>调用程式</translation>
    </message>
    <message>
        <source>Delete program</source>
        <translation>删除程式</translation>
    </message>
    <message>
        <source>Write program block</source>
        <translation>写入程式块</translation>
    </message>
    <message>
        <source>Level request</source>
        <translation>电平查询</translation>
    </message>
    <message>
        <source>Connect</source>
        <translation>连机</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>End connection</source>
        <translation>结束连接</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接命令</translation>
    </message>
    <message>
        <source>Presence query</source>
        <translation>在线查询</translation>
    </message>
    <message>
        <source>Set device ID</source>
        <translation>设置ID号</translation>
    </message>
    <message>
        <source>Command %1</source>
        <translation>命令 %1</translation>
    </message>
</context>
<context>
    <name>EditorCaption</name>
    <message>
        <source>Input Gain</source>
        <translation>输入增益</translation>
    </message>
    <message>
        <source>High Gain</source>
        <translation>高音增益</translation>
    </message>
    <message>
        <source>Low Gain</source>
        <translation>低音增益</translation>
    </message>
    <message>
        <source>Input HPF</source>
        <translation>输入高通</translation>
    </message>
    <message>
        <source>High Xover</source>
        <translation>高音分频</translation>
    </message>
    <message>
        <source>Low Xover</source>
        <translation>低音分频</translation>
    </message>
    <message>
        <source>High PEQ</source>
        <translation>高音均衡</translation>
    </message>
    <message>
        <source>Low PEQ</source>
        <translation>低音均衡</translation>
    </message>
    <message>
        <source>High Delay</source>
        <translation>高音延时</translation>
    </message>
    <message>
        <source>Low Delay</source>
        <translation>低音延时</translation>
    </message>
    <message>
        <source>High Limit</source>
        <translation>高音压限</translation>
    </message>
    <message>
        <source>Low Limit</source>
        <translation>低音压限</translation>
    </message>
    <message>
        <source>High Phase</source>
        <translation>高音相位</translation>
    </message>
    <message>
        <source>Low Phase</source>
        <translation>低音相位</translation>
    </message>
</context>
<context>
    <name>GroupOperations</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>连机</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
</context>
<context>
    <name>MemoryActions</name>
    <message>
        <source>Current Program is NO. %1</source>
        <translation>当前程式号是：%1</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>Do you Refresh Amplifier and interface?</source>
        <translation>用此程式参数更新放大器和界面？</translation>
    </message>
    <message>
        <source>Delete program</source>
        <translation>删除程式</translation>
    </message>
    <message>
        <source>Delete this program?</source>
        <translation>删除当前程式?</translation>
    </message>
    <message>
        <source>Delete all program?</source>
        <translation>删除全部程式?</translation>
    </message>
    <message>
        <source>Save file...</source>
        <translation>保存文件...</translation>
    </message>
    <message>
        <source>This Program is blank.</source>
        <translation>这个程式是空白的！</translation>
    </message>
    <message>
        <source>Program %1 could not be read from device %2. No file was written.</source>
        <translation>无法从设备 %2 读取程式 %1，未写入文件。</translation>
    </message>
    <message>
        <source>Program %1 could not be written to device %2.</source>
        <translation>无法将程式 %1 写入设备 %2。</translation>
    </message>
    <message>
        <source>File Down</source>
        <translation>文件下载</translation>
    </message>
    <message>
        <source>Setup Down</source>
        <translation>参数下载</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>删除所有</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>NewGroupDialog</name>
    <message>
        <source>Group10,one and one</source>
        <translation>分组10,单独ID</translation>
    </message>
    <message>
        <source>Group %1,ID:%2~%3</source>
        <translation>分组 %1,地址码:%2~%3</translation>
    </message>
</context>
<context>
    <name>OnlineOutcomeText</name>
    <message>
        <source>Found %1</source>
        <translation>找到 %1</translation>
    </message>
    <message>
        <source>No device answered on ID %1 (%2)</source>
        <translation>地址 %1 没有设备应答（%2）</translation>
    </message>
    <message>
        <source>No device answered on IDs %1-%2 (%3)</source>
        <translation>地址 %1-%2 没有设备应答（%3）</translation>
    </message>
    <message>
        <source>ID %1: answered</source>
        <translation>ID %1：已应答</translation>
    </message>
    <message>
        <source>ID %1: no answer</source>
        <translation>ID %1：无应答</translation>
    </message>
    <message>
        <source>ID %1</source>
        <translation>ID %1</translation>
    </message>
</context>
<context>
    <name>NetworkSerialLine</name>
    <message>
        <source>%1 is not a network address such as tcp://192.168.1.50:4001.</source>
        <translation>%1 不是网络地址，例如 tcp://192.168.1.50:4001。</translation>
    </message>
    <message>
        <source>The serial device server at %1 did not answer within %2 seconds.</source>
        <translation>%1 的串口服务器在 %2 秒内没有应答。</translation>
    </message>
    <message>
        <source>The serial device server at %1 cannot be reached: %2</source>
        <translation>无法连接 %1 的串口服务器：%2</translation>
    </message>
    <message>
        <source>The serial device server at %1 closed the connection.</source>
        <translation>%1 的串口服务器关闭了连接。</translation>
    </message>
    <message>
        <source>The connection to the serial device server at %1 failed: %2</source>
        <translation>与 %1 的串口服务器的连接出错：%2</translation>
    </message>
    <message>
        <source>Connection refused</source>
        <translation>连接被拒绝</translation>
    </message>
</context>
<context>
    <name>sorvane::NetworkPortDialog</name>
    <message>
        <source>Serial Device Server</source>
        <translation>串口服务器</translation>
    </message>
    <message>
        <source>Server host name or address</source>
        <translation>服务器主机名或地址</translation>
    </message>
    <message>
        <source>Server TCP port</source>
        <translation>服务器 TCP 端口</translation>
    </message>
    <message>
        <source>Server mode</source>
        <translation>服务器模式</translation>
    </message>
    <message>
        <source>Raw TCP</source>
        <translation>原始 TCP</translation>
    </message>
    <message>
        <source>RFC 2217 (sets the server to 57600 8N1)</source>
        <translation>RFC 2217（将服务器设为 57600 8N1）</translation>
    </message>
    <message>
        <source>Host:</source>
        <translation>主机:</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式:</translation>
    </message>
    <message>
        <source>Type the server&apos;s host name or IP address, for example 192.168.1.50.</source>
        <translation>请输入服务器的主机名或 IP 地址，例如 192.168.1.50。</translation>
    </message>
</context>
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
    <name>PortRefusal</name>
    <message>
        <source>%1 is in use by another program.</source>
        <translation>%1 正被其他程序占用。</translation>
    </message>
    <message>
        <source>%1 is in use by another program (process %2).</source>
        <translation>%1 正被其他程序占用（进程 %2）。</translation>
    </message>
    <message>
        <source>%1 is in use by another program (%2, process %3).</source>
        <translation>%1 正被其他程序占用（%2，进程 %3）。</translation>
    </message>
    <message>
        <source>Access to %1 was refused.</source>
        <translation>无权访问 %1。</translation>
    </message>
    <message>
        <source>Access to %1 was refused. Add your user to the group &quot;%2&quot; and log in again.</source>
        <translation>无权访问 %1。请把当前用户加入用户组“%2”，然后重新登录。</translation>
    </message>
</context>
<context>
    <name>SetupFilePrompts</name>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Save file</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>File is Error!</source>
        <translation>文件错误!</translation>
    </message>
    <message>
        <source>%1 already existing, Overwrite this file?</source>
        <translation>%1已经存在, 覆盖这个文件?</translation>
    </message>
    <message>
        <source>Cannot read the file %1.</source>
        <translation>无法读取文件 %1。</translation>
    </message>
    <message>
        <source>Cannot write the file %1.</source>
        <translation>无法写入文件 %1。</translation>
    </message>
</context>
<context>
    <name>SetupFiles</name>
    <message>
        <source>This is not a regular file.</source>
        <translation>这不是一个普通文件。</translation>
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
    <message>
        <source>   %1: Disconnect</source>
        <translation>   %1: 离线</translation>
    </message>
    <message>
        <source>Setup ID...OK </source>
        <translation>设置ID号...成功</translation>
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
    <name>sorvane::Bus</name>
    <message>
        <source>Wait: %1 is still running.</source>
        <translation>请等待：%1 仍在进行。</translation>
    </message>
</context>
<context>
    <name>sorvane::BusMonitorModel</name>
    <message>
        <source>Sent</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>Received</source>
        <translation>接收</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>应答</translation>
    </message>
    <message>
        <source>Garbage</source>
        <translation>无效数据</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>丢失</translation>
    </message>
    <message>
        <source>sub %1,%2  index %3  type %4  length %5  data %6</source>
        <translation>子地址 %1,%2  索引 %3  类型 %4  长度 %5  数据 %6</translation>
    </message>
    <message>
        <source>slot %1  tag %2  gate %3  data %4</source>
        <translation>槽 %1  标记 %2  门限 %3  数据 %4</translation>
    </message>
    <message>
        <source>bytes %1</source>
        <translation>字节 %1</translation>
    </message>
    <message>
        <source>%1 entries not recorded: the monitor fell behind</source>
        <translation>%1 条未记录：监视器处理不及</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>正确</translation>
    </message>
    <message>
        <source>bad: %1, expected %2</source>
        <translation>错误：%1，应为 %2</translation>
    </message>
    <message>
        <source>none (reply)</source>
        <translation>无（应答）</translation>
    </message>
    <message>
        <source>incomplete: %1 of %2 data bytes</source>
        <translation>不完整：%2 个数据字节中的 %1 个</translation>
    </message>
    <message>
        <source>not a frame</source>
        <translation>不是帧</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Command</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>字段</translation>
    </message>
    <message>
        <source>Checksum</source>
        <translation>校验和</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>字节</translation>
    </message>
</context>
<context>
    <name>sorvane::BusMonitorWindow</name>
    <message>
        <source>Bus Monitor</source>
        <translation>总线监视</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>All devices</source>
        <translation>全部设备</translation>
    </message>
    <message>
        <source>Device </source>
        <translation>设备 </translation>
    </message>
    <message>
        <source>All commands</source>
        <translation>全部命令</translation>
    </message>
    <message>
        <source>Replies</source>
        <translation>应答</translation>
    </message>
    <message>
        <source>Garbage</source>
        <translation>无效数据</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清除</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>保存...</translation>
    </message>
    <message>
        <source>%1 already exists. Replace it?</source>
        <translation>%1 已经存在, 覆盖这个文件?</translation>
    </message>
    <message>
        <source>Cannot save %1: %2</source>
        <translation>无法保存 %1：%2</translation>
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
    <message>
        <source>Serial port</source>
        <translation>串行口</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a port. Type COM and a number from 1 to 255, for example COM3.</source>
        <translation>“%1”不是串行口。请输入 COM 加 1 到 255 的数字，例如 COM3。</translation>
    </message>
    <message>
        <source>%1 is not available on this computer.</source>
        <translation>本机没有 %1。</translation>
    </message>
    <message>
        <source>Network...</source>
        <translation>网络...</translation>
    </message>
    <message>
        <source>Every port number is in use; remove a network port from the settings first.</source>
        <translation>所有串行口编号都已占用；请先从设置中删除一个网络串行口。</translation>
    </message>
</context>
<context>
    <name>sorvane::DelayWindow</name>
    <message>
        <source>%1 in milliseconds</source>
        <translation>%1（毫秒）</translation>
    </message>
    <message>
        <source>%1 in millimetres</source>
        <translation>%1（毫米）</translation>
    </message>
    <message>
        <source>%1 in feet</source>
        <translation>%1（英尺）</translation>
    </message>
    <message>
        <source>Delay limited to %1 %2</source>
        <translation>延时已限制为 %1 %2</translation>
    </message>
    <message>
        <source>Feet</source>
        <translation>英尺</translation>
    </message>
    <message>
        <source>Millimetre</source>
        <translation>毫米</translation>
    </message>
    <message>
        <source>Millisecond</source>
        <translation>毫秒</translation>
    </message>
</context>
<context>
    <name>sorvane::EditorWindow</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
</context>
<context>
    <name>sorvane::GroupWindow</name>
    <message>
        <source>Group %1 %2</source>
        <translation>第%1组 %2</translation>
    </message>
    <message>
        <source>Group %1 show array gain</source>
        <translation>第%1组 显示矩阵增益</translation>
    </message>
    <message>
        <source>Group %1 array gain</source>
        <translation>第%1组 矩阵增益</translation>
    </message>
    <message>
        <source>Group %1 array gain value</source>
        <translation>第%1组 矩阵增益数值</translation>
    </message>
    <message>
        <source>Group %1 mute</source>
        <translation>第%1组 静音</translation>
    </message>
    <message>
        <source>Group %1 online</source>
        <translation>第%1组 连机</translation>
    </message>
    <message>
        <source>Group %1 offline</source>
        <translation>第%1组 离线</translation>
    </message>
    <message>
        <source>Group %1 search</source>
        <translation>第%1组 搜索</translation>
    </message>
    <message>
        <source>Group %1 device ID</source>
        <translation>第%1组 地址码</translation>
    </message>
    <message>
        <source>Group %1 level display</source>
        <translation>第%1组 电平显示</translation>
    </message>
    <message>
        <source>Muted</source>
        <translation>已静音</translation>
    </message>
    <message>
        <source>In</source>
        <translation>入</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>增益</translation>
    </message>
    <message>
        <source>HPF</source>
        <translation>高通</translation>
    </message>
    <message>
        <source>PEQ</source>
        <translation>均衡</translation>
    </message>
    <message>
        <source>Xover</source>
        <translation>分频</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>Limit</source>
        <translation>压限</translation>
    </message>
    <message>
        <source>Phase</source>
        <translation>相位</translation>
    </message>
    <message>
        <source>Hi</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Lo</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Array Gain</source>
        <comment>single device</comment>
        <translation>主增益</translation>
    </message>
    <message>
        <source>Array Gain</source>
        <translation>矩阵增益</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>连机</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>地址码：</translation>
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
    <name>sorvane::LevelWindow</name>
    <message>
        <source>Channel %1 gain</source>
        <translation>通道%1增益</translation>
    </message>
    <message>
        <source>Channel %1 gain value</source>
        <translation>通道%1增益数值</translation>
    </message>
    <message>
        <source>Channel %1 mute</source>
        <translation>通道%1静音</translation>
    </message>
    <message>
        <source>Muted</source>
        <translation>已静音</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>电平</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
</context>
<context>
    <name>sorvane::LimiterWindow</name>
    <message>
        <source>%1 on or off</source>
        <translation>%1开关</translation>
    </message>
    <message>
        <source>%1 threshold</source>
        <translation>%1门限</translation>
    </message>
    <message>
        <source>%1 hold time</source>
        <translation>%1保持时间</translation>
    </message>
    <message>
        <source>%1 attack time</source>
        <translation>%1上冲时间</translation>
    </message>
    <message>
        <source>%1 decay time</source>
        <translation>%1释放时间</translation>
    </message>
    <message>
        <source>%1 post gain</source>
        <translation>%1后级增益</translation>
    </message>
    <message>
        <source>%1 value</source>
        <translation>%1数值</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Attack Time</source>
        <translation>上冲时间</translation>
    </message>
    <message>
        <source>Decay Time</source>
        <translation>释放时间</translation>
    </message>
    <message>
        <source>Hold Time</source>
        <translation>保持时间</translation>
    </message>
    <message>
        <source>Limit</source>
        <translation>压限     </translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Post Gain</source>
        <translation>后级增益</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>门限</translation>
    </message>
</context>
<context>
    <name>sorvane::MainWindow</name>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Port: %1</source>
        <translation>串行口: %1</translation>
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
    <message>
        <source>Bus Monitor...</source>
        <translation>总线监视...</translation>
    </message>
    <message>
        <source>Remote Access...</source>
        <translation>远程访问...</translation>
    </message>
</context>
<context>
    <name>sorvane::MemoryWindow</name>
    <message>
        <source>Memory Precinct</source>
        <translation>程式管理</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>程式号码</translation>
    </message>
    <message>
        <source>Flag</source>
        <translation>标志</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>程式名称</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>File Down</source>
        <translation>文件下载</translation>
    </message>
    <message>
        <source>Setup Down</source>
        <translation>参数下载</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Delete All</source>
        <translation>删除所有</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>sorvane::NewGroupDialog</name>
    <message>
        <source>Group name</source>
        <translation>组名</translation>
    </message>
    <message>
        <source>New Group</source>
        <translation>新建分组</translation>
    </message>
    <message>
        <source>Group Name:</source>
        <translation>分组名：</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
    </message>
    <message>
        <source>Cancle</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
</context>
<context>
    <name>sorvane::PeqWindow</name>
    <message>
        <source>%1 selected band</source>
        <translation>%1当前频段</translation>
    </message>
    <message>
        <source>%1 selected band frequency</source>
        <translation>%1当前频段频率</translation>
    </message>
    <message>
        <source>%1 selected band gain</source>
        <translation>%1当前频段增益</translation>
    </message>
    <message>
        <source>%1 selected band Q</source>
        <translation>%1当前频段Q值</translation>
    </message>
    <message>
        <source>%1 value</source>
        <translation>%1数值</translation>
    </message>
    <message>
        <source>%1 band %2 frequency</source>
        <translation>%1第%2段频率</translation>
    </message>
    <message>
        <source>%1 band %2 gain</source>
        <translation>%1第%2段增益</translation>
    </message>
    <message>
        <source>%1 band %2 Q</source>
        <translation>%1第%2段Q值</translation>
    </message>
    <message>
        <source>%1 band %2 flat</source>
        <translation>%1第%2段平直</translation>
    </message>
    <message>
        <source>%1 set every band to 0 dB</source>
        <translation>%1全部频段设为0dB</translation>
    </message>
    <message>
        <source>PEQ</source>
        <translation>均衡</translation>
    </message>
    <message>
        <source>Freq</source>
        <translation>频率</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>增益</translation>
    </message>
    <message>
        <source>FLAT</source>
        <translation>平直</translation>
    </message>
    <message>
        <source>Flat</source>
        <translation>平直</translation>
    </message>
    <message>
        <source>Set 0dB</source>
        <translation>设置0dB</translation>
    </message>
</context>
<context>
    <name>sorvane::ProgramNameDialog</name>
    <message>
        <source>Program Name</source>
        <translation>程式名称</translation>
    </message>
    <message>
        <source>Enter Program Name:</source>
        <translation>输入程式名称：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>sorvane::RemoteAccessDialog</name>
    <message>
        <source>All interfaces</source>
        <translation>所有网络接口</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Remote Access</source>
        <translation>远程访问</translation>
    </message>
    <message>
        <source>Remote access</source>
        <translation>远程访问</translation>
    </message>
    <message>
        <source>Remote access on or off</source>
        <translation>远程访问开关</translation>
    </message>
    <message>
        <source>Listen on:</source>
        <translation>监听地址：</translation>
    </message>
    <message>
        <source>Listen address of the remote</source>
        <translation>远程访问的监听地址</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Port of the remote</source>
        <translation>远程访问的端口</translation>
    </message>
    <message>
        <source>Open on a phone or tablet:</source>
        <translation>在手机或平板上打开：</translation>
    </message>
    <message>
        <source>Access code:</source>
        <translation>访问码：</translation>
    </message>
    <message>
        <source>QR code of the address with the access code</source>
        <translation>含访问码的地址二维码</translation>
    </message>
    <message>
        <source>New code</source>
        <translation>新访问码</translation>
    </message>
    <message>
        <source>New access code, ending every session</source>
        <translation>新访问码（结束所有会话）</translation>
    </message>
    <message>
        <source>Connected:</source>
        <translation>已连接：</translation>
    </message>
    <message>
        <source>Allow changes</source>
        <translation>允许修改</translation>
    </message>
    <message>
        <source>Allow changes from the remote</source>
        <translation>允许远程修改</translation>
    </message>
    <message>
        <source>Start with the program</source>
        <translation>随程序启动</translation>
    </message>
    <message>
        <source>Start the remote with the program</source>
        <translation>远程访问随程序启动</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Help on the remote</source>
        <translation>远程访问帮助</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Close Remote Access</source>
        <translation>关闭远程访问窗口</translation>
    </message>
    <message>
        <source>OSC</source>
        <translation>OSC</translation>
    </message>
    <message>
        <source>OSC show control on or off</source>
        <translation>打开或关闭 OSC 演出控制</translation>
    </message>
    <message>
        <source>UDP port:</source>
        <translation>UDP 端口：</translation>
    </message>
    <message>
        <source>UDP port of OSC show control</source>
        <translation>OSC 演出控制的 UDP 端口</translation>
    </message>
</context>
<context>
    <name>sorvane::RemoteService</name>
    <message>
        <source>%1 is not an address of this computer.</source>
        <translation>%1 不是本计算机的地址。</translation>
    </message>
    <message>
        <source>The remote cannot listen on port %1.</source>
        <translation>远程访问无法在端口 %1 上监听。</translation>
    </message>
    <message>
        <source>OSC cannot listen on UDP port %1: %2</source>
        <translation>OSC 无法在 UDP 端口 %1 上监听：%2</translation>
    </message>
</context>
<context>
    <name>sorvane::SearchDialog</name>
    <message>
        <source>Search...</source>
        <translation>搜索...</translation>
    </message>
    <message>
        <source>No device...</source>
        <translation>没有设备...</translation>
    </message>
    <message>
        <source>........OK</source>
        <translation>........发现</translation>
    </message>
    <message>
        <source>Search Devices</source>
        <translation>搜索设备</translation>
    </message>
    <message>
        <source>Device Count</source>
        <translation>设备数量</translation>
    </message>
    <message>
        <source>ID+Message</source>
        <translation>地址码+消息</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>sorvane::SetupIdDialog</name>
    <message>
        <source>Setup ID</source>
        <translation>设置ID号</translation>
    </message>
    <message>
        <source>Do you modify Current Device?</source>
        <translation>你要修改ID号?</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>sorvane::XoverWindow</name>
    <message>
        <source>%1 high-pass</source>
        <translation>%1高通</translation>
    </message>
    <message>
        <source>%1 low-pass</source>
        <translation>%1低通</translation>
    </message>
    <message>
        <source>%1 slope</source>
        <translation>%1斜率</translation>
    </message>
    <message>
        <source>%1 slope step</source>
        <translation>%1斜率选择</translation>
    </message>
    <message>
        <source>%1 frequency</source>
        <translation>%1频率</translation>
    </message>
    <message>
        <source>%1 frequency value</source>
        <translation>%1频率数值</translation>
    </message>
    <message>
        <source>HIGH PASS FILTER</source>
        <translation>高通滤波器</translation>
    </message>
    <message>
        <source>LOW PASS FILTER</source>
        <translation>低通滤波器</translation>
    </message>
    <message>
        <source>SLOPE</source>
        <translation>斜率</translation>
    </message>
</context>
<context>
    <name>sorvane::SwitchButton</name>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
</context>
<context>
    <name>sorvane::RockerSwitch</name>
    <message>
        <source>On</source>
        <translation>开</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关</translation>
    </message>
</context>
<context>
    <name>sorvane::PhaseWindow</name>
    <message>
        <source>%1 0 degrees</source>
        <translation>%1 0度</translation>
    </message>
    <message>
        <source>%1 180 degrees</source>
        <translation>%1 180度</translation>
    </message>
</context>
<context>
    <name>sorvane::RemoteHub</name>
    <message>
        <source>The group is not open</source>
        <translation>该组未打开</translation>
    </message>
    <message>
        <source>Changes are not allowed</source>
        <translation>不允许更改</translation>
    </message>
    <message>
        <source>Busy: %1</source>
        <translation>忙：%1</translation>
    </message>
    <message>
        <source>The group is offline</source>
        <translation>该组已离线</translation>
    </message>
    <message>
        <source>The band is switched to flat</source>
        <translation>该频段已设为平直</translation>
    </message>
    <message>
        <source>Programs</source>
        <translation>程序</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>Program %1 is empty</source>
        <translation>程序 %1 为空</translation>
    </message>
    <message>
        <source>The program could not be read</source>
        <translation>无法读取该程序</translation>
    </message>
</context>
<context>
    <name>sorvane::OscProtocol</name>
    <message>
        <source>Wrong number of arguments: %1 expected</source>
        <translation>参数个数错误：应为 %1 个</translation>
    </message>
    <message>
        <source>Argument %1 is of the wrong kind</source>
        <translation>第 %1 个参数类型错误</translation>
    </message>
    <message>
        <source>Argument %1 is out of range</source>
        <translation>第 %1 个参数超出范围</translation>
    </message>
    <message>
        <source>The channel is out of range</source>
        <translation>通道超出范围</translation>
    </message>
    <message>
        <source>Unknown address</source>
        <translation>未知地址</translation>
    </message>
    <message>
        <source>The group is out of range</source>
        <translation>分组超出范围</translation>
    </message>
    <message>
        <source>Malformed message</source>
        <translation>消息格式错误</translation>
    </message>
    <message>
        <source>The message is too long</source>
        <translation>消息过长</translation>
    </message>
    <message>
        <source>Not an OSC message</source>
        <translation>不是 OSC 消息</translation>
    </message>
</context>
<context>
    <name>sorvane::OscServer</name>
    <message>
        <source>The group is not open</source>
        <translation>该组未打开</translation>
    </message>
    <message>
        <source>Busy: %1</source>
        <translation>忙：%1</translation>
    </message>
    <message>
        <source>No device answered</source>
        <translation>没有设备应答</translation>
    </message>
    <message>
        <source>The group is still online</source>
        <translation>分组仍处于联机状态</translation>
    </message>
</context>
<context>
    <name>sorvane::RemoteProtocol</name>
    <message>
        <source>&quot;%1&quot; is missing or of the wrong kind</source>
        <translation>“%1”缺失或类型错误</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is out of range</source>
        <translation>“%1”超出范围</translation>
    </message>
    <message>
        <source>Unknown parameter</source>
        <translation>未知参数</translation>
    </message>
    <message>
        <source>This channel has no low-pass filter</source>
        <translation>该通道没有低通滤波器</translation>
    </message>
    <message>
        <source>The message is too long</source>
        <translation>消息过长</translation>
    </message>
    <message>
        <source>The message is not a JSON object</source>
        <translation>消息不是 JSON 对象</translation>
    </message>
    <message>
        <source>Unknown message type</source>
        <translation>未知消息类型</translation>
    </message>
    <message>
        <source>Malformed message</source>
        <translation>消息格式错误</translation>
    </message>
</context>
</TS>
