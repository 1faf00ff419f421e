<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>BatchSummary</name>
    <message>
        <source>規則の誤りで打ち切り</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>、</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>中止しました: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> — Ctrl+Z で元に戻せます</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderFollower</name>
    <message>
        <source>監視の数が上限 (fs.inotify.max_user_watches) に達したため、フォルダ %1 の変更は表示に反映されません</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>フォルダ %1 の変更は表示に反映されません (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ostrel::AboutBox</name>
    <message>
        <source>Ostrel について</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;h3&gt;Ostrel %1&lt;/h3&gt;&lt;p&gt;フォルダ内の多数のファイルやフォルダの番号や大文字・小文字を一括で変換します。&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;どの変換も、「編集」→「元に戻す」(Ctrl+Z) またはコマンド &lt;code style=&quot;white-space: nowrap&quot;&gt;ostrel-cli undo&lt;/code&gt; で、そっくり元に戻せます。プログラムを閉じた後でも戻せます。&lt;/p&gt;&lt;p&gt;ライセンス: プロプライエタリ (© 2026 Ostrel developers. All rights reserved.)&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ostrel::GuideWindow</name>
    <message>
        <source>Ostrel の使い方</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;h3&gt;Ostrel の使い方&lt;/h3&gt;&lt;ol&gt;&lt;li&gt;左上でドライブを、その下のフォルダ一覧でフォルダを選びます (ダブルクリックで開きます)。&lt;/li&gt;&lt;li&gt;右上で「File」(ファイル) か「Folder」(フォルダ) を選び、右の一覧で変換する項目を選びます (Ctrl+クリック、Shift+クリック、Ctrl+A で複数選べます)。&lt;/li&gt;&lt;li&gt;「数値」ページ: 「位置」は名前の何番目の数字を変えるか、「増減」はいくつ足すか (マイナスで引きます) です。桁数はそのまま保たれます。結果は元の名前のまま残し、新しい名前のコピーをサブフォルダ temp に作ります。&lt;/li&gt;&lt;li&gt;「文字」ページ: 「種類」で大文字→小文字 か 小文字→大文字 を選びます。名前はその場で変わります。&lt;/li&gt;&lt;li&gt;「サンプル」に最初に選んだ項目の変換前と変換後が出ます。すべての項目の新しい名前と衝突は「表示」→「変換一覧」(Ctrl+L) で確かめられます。&lt;/li&gt;&lt;li&gt;「変換」(Alt+M) で実行します。結果はウィンドウ下の行に出ます。&lt;/li&gt;&lt;/ol&gt;&lt;p&gt;&lt;b&gt;元に戻す:&lt;/b&gt; どの変換も「編集」→「元に戻す」(Ctrl+Z) で、そっくり元に戻せます。プログラムを閉じた後でも、コマンド &lt;code style=&quot;white-space: nowrap&quot;&gt;ostrel-cli undo&lt;/code&gt; でも戻せます。&lt;/p&gt;&lt;p&gt;&lt;b&gt;安全のために:&lt;/b&gt; 既存のファイルやフォルダを上書きすることはありません。ぶつかる項目は「衝突」として残し、ほかの項目の変換は続けます。&lt;/p&gt;&lt;p&gt;詳しくは &lt;code&gt;man ostrel&lt;/code&gt; と &lt;code&gt;man ostrel-cli&lt;/code&gt; を見てください。&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ostrel::TDirectoryListBox</name>
    <message>
        <source>フォルダ %1 がなくなったため、%2 を表示します</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ostrel::TForm1</name>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使い方(&amp;H)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrel について(&amp;A)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
